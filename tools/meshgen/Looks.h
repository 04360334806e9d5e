#pragma once
// The players' textures drawn from their parts' UV layouts: faces, beards,
// shoes and the normal maps of the kit's folds and the skin.

#include "Image.h"

#include <cstdint>

namespace meshgen {

// Where the head's skull and face end below, as the angle down from the
// crown by longitude (0 the face): the chin at the front, the jaw's angles
// under the ears, the nape at the back. Below it the jaw's underside and
// the nape run into the neck.
float jaw_polar(float lon);
// Skin with brows, eye lids and lashes, nostrils and lips, in the head's
// UVs (u = 0.5 the front, v from the crown).
Image face_texture(const tColour& skin, const tColour& brow, int size, std::uint32_t seed);
// Beard atlas (2 x 2 of the head's UVs at half size): three-day (0,0),
// chin (0.5,0), nice (0,0.5), full (0.5,0.5); stubble in the alpha.
Image beard_texture(int size, std::uint32_t seed);
// The face's relief in the head's UVs: the folds from the nose to the
// mouth's corners, the lids' creases, the lips' edges and the skin's pores.
Image face_normals(int size);
// Hair's strands and locks running from the crown (v = 0) to the hair line.
Image hair_normals(int size);
// The shirt's folds (waist, armpits, sleeves, shorts) and weave.
Image cloth_normals(int size);
// Knees, shins, arms, knuckles and the skin's grain.
Image skin_normals(int width, int height);
// The shoe's upper, tread, tongue and laces.
Image shoe_texture();

}  // namespace meshgen
