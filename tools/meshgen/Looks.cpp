#include "Looks.h"

#include "Curves.h"

#include <OgreMath.h>
#include <OgreVector.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace meshgen {

float jaw_polar(float lon) {
  const float c = std::cos(lon);
  return 2.12f + 0.5f * std::pow(std::max(0.0f, c), 1.5f) - 0.1f * std::max(0.0f, -c);
}

Image face_texture(const tColour& skin, const tColour& brow, int size, std::uint32_t seed) {
  Image image(size, size, skin);
  image.grain(0.015f, seed);
  // Features strong enough to survive the broadcast camera's few pixels a
  // face: lips always darker and redder than the skin, deep lids, full
  // brows; close up the cheeks and the jaw shaded under their bones.
  const tColour lips = shade(mix(skin, {0.68f, 0.26f, 0.26f, 1}, 0.45f), 0.68f);
  const tColour lid = shade(skin, 0.58f);
  const tColour blush = mix(skin, {0.8f, 0.35f, 0.3f, 1}, 0.12f);
  const tColour dark = shade(skin, 0.4f);
  const tColour hollow = shade(mix(skin, {0.45f, 0.3f, 0.3f, 1}, 0.08f), 0.72f);
  const tColour light = mix(skin, {1, 0.97f, 0.92f, 1}, 0.12f);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The head's UVs: u = 0.5 the front, v from the crown (latitude / pi).
      const float lon = ((float(x) + 0.5f) / float(size) - 0.5f) * Ogre::Math::TWO_PI;
      const float lat = (float(y) + 0.5f) / float(size) * Ogre::Math::PI;
      const float dx = std::sin(lat) * std::sin(lon), dy = std::cos(lat),
                  dz = std::sin(lat) * std::cos(lon);
      tColour c = image.get(x, y);
      // The shade under the jaw and the skull, fading down the neck.
      const float under = lat - jaw_polar(lon);
      if (under > 0) {
        image.set(x, y,
                  shade(c, 1.0f - 0.22f * smooth(0.0f, 0.15f, under) * smooth(0.95f, 0.6f, under)));
        continue;
      }
      const float ax = std::fabs(dx);
      // The jaw's side darker towards its edge, all round the face.
      c = mix(c, hollow, 0.55f * smooth(-0.35f, -0.6f, dy) * smooth(0.4f, 0.75f, ax));
      if (dz < 0.2f) {
        image.set(x, y, c);
        continue;
      }
      // Light on the cheekbones, the forehead and the nose's ridge; the
      // hollow under the cheekbones and the temples in shade.
      c = mix(c, light, gauss(ax, 0.55f, 0.006f) * gauss(dy, -0.01f, 0.004f));
      c = mix(c, light,
              0.8f * gauss(ax, 0, 0.002f) * smooth(0.1f, -0.15f, dy) * smooth(-0.3f, -0.2f, dy));
      c = mix(c, hollow, 0.7f * gauss(ax, 0.58f, 0.02f) * gauss(dy, -0.3f, 0.015f));
      c = mix(c, hollow, 0.4f * gauss(ax, 0.7f, 0.008f) * gauss(dy, 0.22f, 0.01f));
      // Cheeks, the shade beside the nose and under the chin.
      c = mix(c, blush, gauss(ax, 0.45f, 0.02f) * gauss(dy, -0.2f, 0.02f));
      c = mix(c, shade(skin, 0.8f), 0.6f * gauss(ax, 0.12f, 0.002f) * gauss(dy, -0.12f, 0.012f));
      // Eyes: the lid's shade around the socket, the lash line along the
      // upper lid's edge, a fainter one under the eye.
      const float eye_x = ax - 0.33f, eye_y = dy - 0.11f;
      const float socket = gauss(eye_x, 0, 0.016f) * gauss(eye_y - 0.01f, 0.0f, 0.007f);
      c = mix(c, lid, 0.8f * socket);
      const float lash = gauss(eye_y - 0.032f + 2.5f * eye_x * eye_x, 0, 0.0004f) *
                         smooth(0.13f, 0.07f, std::fabs(eye_x)) *
                         (1.0f + 0.4f * smooth(0.0f, 0.1f, eye_x));
      c = mix(c, dark, std::min(1.0f, 0.95f * lash));
      const float under_eye = gauss(eye_y + 0.045f - 2.0f * eye_x * eye_x, 0, 0.0003f) *
                              smooth(0.11f, 0.05f, std::fabs(eye_x));
      c = mix(c, shade(skin, 0.7f), 0.5f * under_eye);
      // Brows: an arch over each eye, thick inside and thinning out, drawn
      // in short hairs slanting outwards.
      const float arch = dy - (0.225f + 0.03f * (1 - std::pow((ax - 0.33f) / 0.16f, 2.0f)));
      const float thickness = std::max(0.35f, 1.6f - (ax - 0.17f) * 2.2f);
      const float hairs = 0.75f + 0.25f * std::sin(ax * 260.0f + dy * 140.0f);
      const float brow_cover = gauss(arch, 0, 0.0011f * thickness) * smooth(0.12f, 0.17f, ax) *
                               smooth(0.53f, 0.46f, ax) * hairs;
      c = mix(c, brow, std::min(1.0f, 1.6f * brow_cover));
      // Nostrils: dark ovals under the tip, the wings' edges.
      c = mix(c, dark, 0.85f * gauss(ax, 0.05f, 0.0006f) * gauss(dy, -0.28f, 0.00025f));
      c = mix(c, shade(skin, 0.75f), 0.5f * gauss(ax, 0.115f, 0.0004f) * gauss(dy, -0.26f, 0.002f));
      // Lips as wide as a person's: the thinner upper with its bow, the
      // fuller lower, darker where they meet and at the corners.
      const float mouth_w = smooth(0.36f, 0.27f, ax);
      const float bow = 0.012f * gauss(ax, 0.06f, 0.002f);
      const float upper = gauss(dy + bow, -0.378f, 0.0006f) * mouth_w;
      const float lower = gauss(dy, -0.435f, 0.0011f) * mouth_w * smooth(0.36f, 0.22f, ax);
      c = mix(c, lips, std::min(1.0f, 1.5f * (upper + lower)));
      const float line = gauss(dy + 0.004f * smooth(0.0f, 0.3f, ax), -0.405f, 0.00012f);
      c = mix(c, shade(lips, 0.45f), 0.95f * line * smooth(0.37f, 0.3f, ax));
      c = mix(c, shade(skin, 0.6f), 0.6f * gauss(ax, 0.34f, 0.0008f) * gauss(dy, -0.405f, 0.0006f));
      // The shade under the lower lip.
      c = mix(c, shade(skin, 0.8f), 0.6f * gauss(dy, -0.49f, 0.0004f) * smooth(0.22f, 0.12f, ax));
      image.set(x, y, c);
    }
  return image;
}

Image beard_texture(int size, std::uint32_t seed) {
  const float S = float(size), C = S / 2;
  const tColour hair{0.12f, 0.08f, 0.05f, 0};
  Image image(size, size, hair);
  std::uint32_t state = seed * 2654435761u + 7u;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int cx = x * 2 / size, cy = y * 2 / size;
      const float u = (float(x) - float(cx) * C) / C, v = (float(y) - float(cy) * C) / C;
      const float lon = (u - 0.5f) * Ogre::Math::TWO_PI,
                  lat = Ogre::Math::HALF_PI - v * Ogre::Math::PI;
      const float alon = std::fabs(lon);
      // The jaw from ear to ear below the cheeks; the mouth stays bare.
      const float jaw =
          smooth(-0.3f, -0.45f, lat) * smooth(-1.35f, -1.15f, lat) * smooth(1.45f, 1.2f, alon);
      const float mouth = gauss(lat, -0.42f, 0.004f) * smooth(0.25f, 0.15f, alon);
      const float moustache = gauss(lat, -0.33f, 0.0025f) * smooth(0.3f, 0.2f, alon);
      const float chin =
          smooth(-0.55f, -0.7f, lat) * smooth(-1.3f, -1.1f, lat) * smooth(0.35f, 0.22f, alon);
      float cover = 0;
      if (cx == 0 && cy == 0) cover = 0.4f * jaw;                                // three days
      if (cx == 1 && cy == 0) cover = 0.95f * std::max(chin, moustache * 0.9f);  // chin
      if (cx == 0 && cy == 1)
        cover = 0.9f * std::max(jaw * 0.6f * smooth(-0.5f, -0.6f, lat),
                                std::max(chin, moustache));  // nice
      if (cx == 1 && cy == 1)
        cover = 0.95f * std::max(jaw, moustache) * (1 - 0.8f * mouth);  // full
      state = state * 1664525u + 1013904223u;
      const float speck = 0.55f + 0.45f * float(state >> 8) / float(1u << 24);
      if (cover > 0.01f) image.set(x, y, {hair.r, hair.g, hair.b, std::min(1.0f, cover * speck)});
    }
  return image;
}

Image face_normals(int size) {
  return normal_map(size, size, 0.006f, [](float u, float v) {
    const float lon = (u - 0.5f) * Ogre::Math::TWO_PI, lat = v * Ogre::Math::PI;
    const float dx = std::sin(lat) * std::sin(lon), dy = std::cos(lat),
                dz = std::sin(lat) * std::cos(lon);
    // Pores and fine grain everywhere.
    float h = 0.05f * std::sin(u * 1400.0f + std::sin(v * 500.0f)) * std::sin(v * 1300.0f);
    if (dz < 0.1f) return h;
    const float ax = std::fabs(dx);
    // The fold from the nose's wing down to the mouth's corner.
    const float t = std::clamp((dy + 0.26f) / -0.18f, 0.0f, 1.0f);
    h -= 0.5f * gauss(ax - (0.11f + 0.09f * t), 0, 0.0003f) * smooth(-0.24f, -0.28f, dy) *
         smooth(-0.46f, -0.42f, dy);
    // The upper lid's crease and the line under the eye.
    const float ex = ax - 0.33f, ey = dy - 0.11f;
    h -=
        0.5f * gauss(ey - 0.06f + 1.5f * ex * ex, 0, 0.00015f) * smooth(0.15f, 0.1f, std::fabs(ex));
    h -= 0.25f * gauss(ey + 0.05f - 1.2f * ex * ex, 0, 0.0002f) *
         smooth(0.14f, 0.08f, std::fabs(ex));
    // The brows stand out of the skin, their hairs in ridges.
    const float arch = dy - (0.225f + 0.03f * (1 - std::pow((ax - 0.33f) / 0.16f, 2.0f)));
    h += (0.6f + 0.15f * std::sin(ax * 260.0f + dy * 140.0f)) * gauss(arch, 0, 0.0012f) *
         smooth(0.12f, 0.17f, ax) * smooth(0.53f, 0.46f, ax);
    // The ridges of the groove over the upper lip, the lips' edges.
    h += 0.2f * gauss(ax, 0.03f, 0.0002f) * smooth(-0.28f, -0.31f, dy) * smooth(-0.37f, -0.34f, dy);
    h += 0.3f * gauss(dy, -0.355f, 0.0001f) * smooth(0.16f, 0.1f, ax);
    h -= 0.3f * gauss(dy, -0.405f, 0.00008f) * smooth(0.17f, 0.1f, ax);
    // Faint lines across the forehead.
    h -= 0.08f * std::pow(std::fabs(std::sin(dy * 60.0f)), 6.0f) * smooth(0.35f, 0.45f, dy) *
         smooth(0.7f, 0.55f, dy) * smooth(0.4f, 0.2f, ax);
    return h;
  });
}

Image hair_normals(int size) {
  return normal_map(size, size, 0.004f, [](float u, float v) {
    // Locks a few centimetres wide that wander a little, fine strands in them.
    const float x = u + 0.01f * std::sin(v * 9.0f + u * 40.0f);
    return 0.6f * std::sin(x * Ogre::Math::TWO_PI * 28.0f) +
           0.25f * std::sin(x * 700.0f + v * 20.0f) + 0.1f * std::sin(x * 1900.0f);
  });
}

Image cloth_normals(int size) {
  // u: 0.25 the front, 0.75 the back; v: torso [0, 0.62], shorts' legs
  // [0.64, 0.8], sleeves [0.82, 1].
  return normal_map(size, size, 0.012f, [](float u, float v) {
    float h = 0;
    // Folds across the waist where the shirt gathers over the shorts.
    h += 0.6f * std::sin(v * 140.0f + 2.5f * std::sin(u * 25.0f)) * gauss(v, 0.5f, 0.004f);
    // Folds under the arms running down and in from the armpits.
    for (float side : {0.0f, 0.5f, 1.0f}) {
      const float d = u - side;
      h += 0.5f * std::sin((d * 3.0f + v) * 90.0f) * gauss(d, 0, 0.004f) * gauss(v, 0.12f, 0.008f);
    }
    // Creases around the sleeves and the shorts' legs.
    if (v > 0.82f) h += 0.5f * std::sin(v * 260.0f + std::sin(u * 18.0f) * 2.0f);
    if (v > 0.64f && v < 0.8f)
      h += 0.4f * std::sin(u * 60.0f + v * 40.0f) * gauss(v, 0.74f, 0.002f);
    // A fine weave over all.
    h += 0.05f * std::sin(u * 900.0f) * std::sin(v * 900.0f);
    return h;
  });
}

Image skin_normals(int width, int height) {
  // v: legs [0, 0.5], arms [0.5, 0.85], hands [0.86, 1]; u around the limb.
  return normal_map(width, height, 0.01f, [](float u, float v) {
    float h = 0;
    // The knee cap, the shin's edge, the calf's seam.
    h += 0.8f * gauss(u, 0.25f, 0.003f) * gauss(v, 0.1f, 0.001f);
    h += 0.4f * gauss(u, 0.25f, 0.0008f) * smooth(0.15f, 0.25f, v) * smooth(0.45f, 0.35f, v);
    h -= 0.3f * gauss(u, 0.75f, 0.0008f) * gauss(v, 0.25f, 0.004f);
    // Between biceps and triceps; veins on the forearm.
    h -= 0.3f * gauss(u, 0.0f, 0.001f) * gauss(v, 0.55f, 0.002f);
    h += 0.25f * gauss(u - 0.04f * std::sin(v * 60.0f), 0.3f, 0.0002f) * smooth(0.66f, 0.72f, v) *
         smooth(0.84f, 0.78f, v);
    // Knuckle creases on the fingers.
    if (v > 0.9f) h -= 0.3f * std::pow(std::fabs(std::sin(v * 180.0f)), 8.0f);
    // Skin grain.
    h += 0.04f * std::sin(u * 700.0f + std::sin(v * 300.0f)) * std::sin(v * 800.0f);
    return h;
  });
}

Image shoe_texture() {
  // u runs around the shoe (0 the outer side, 0.25 the top, 0.75 the
  // tread), v from heel to toe.
  Image shoes(256, 128, {0.1f, 0.1f, 0.12f, 1});
  const tColour accent{0.9f, 0.45f, 0.1f, 1}, white{0.93f, 0.93f, 0.9f, 1};
  shoes.fill_rect(164, 0, 220, 128, white);  // sole
  shoes.fill_rect(8, 30, 24, 96, accent);    // side flashes
  shoes.fill_rect(104, 30, 120, 96, accent);
  shoes.fill_rect(0, 112, 256, 128, {0.28f, 0.28f, 0.3f, 1});  // toe cap
  shoes.fill_rect(0, 0, 256, 14, {0.22f, 0.22f, 0.24f, 1});    // heel counter
  // The tongue and the laces crossing over it.
  shoes.fill_rect(52, 40, 76, 92, {0.18f, 0.18f, 0.2f, 1});
  for (int k = 0; k < 6; ++k) {
    const float y = 44 + float(k) * 8;
    shoes.paint(white, [&](float px, float py) {
      const float t = (px - 50) / 28;
      return t >= 0 && t <= 1 && std::fabs(py - (y + (t - 0.5f) * 5)) < 1.3f;
    });
    shoes.fill_disc(50, y, 1.6f, {0.6f, 0.6f, 0.6f, 1});
    shoes.fill_disc(78, y, 1.6f, {0.6f, 0.6f, 0.6f, 1});
  }
  shoes.grain(0.02f, 31);
  return shoes;
}

}  // namespace meshgen
