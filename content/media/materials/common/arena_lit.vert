#version 120
// The arena's surfaces: world position and normal for lighting per pixel;
// BUMP: the tangent (the UVs' handedness in w) that frames the normal map.
// CROWD: the fans, merged into one static mesh: each vertex finds the seat
// its figure sits on (its world position less its offset in the figure,
// the second UV set) and from the seat a shirt, skin and hair of the
// figure's own, so that neighbours differ though they share a look.
attribute vec4 vertex;
attribute vec3 normal;
attribute vec4 uv0;
#ifdef BUMP
attribute vec4 tangent;
varying vec4 oTangent;
#endif

uniform mat4 worldViewProj;
uniform mat4 world;

varying vec2 oUv;
varying vec3 oNormal;
varying vec3 oWorld;

#ifdef CROWD
attribute vec4 uv1;
// x: the seats' pitch, y: the rows' rise, z: the front row's floor height,
// w: the crowd's scale; the stands' front edges (side x, end z).
uniform vec4 crowdGrid;
uniform vec4 crowdStands;
varying vec3 oShirt;
varying vec3 oSkin;
varying vec3 oHair;

const vec3 SKINS[6] = vec3[6](vec3(0.95, 0.81, 0.69), vec3(0.88, 0.69, 0.56),
                              vec3(0.78, 0.56, 0.44), vec3(0.65, 0.43, 0.29),
                              vec3(0.48, 0.29, 0.19), vec3(0.31, 0.19, 0.13));
const vec3 HAIRS[6] = vec3[6](vec3(0.07, 0.06, 0.06), vec3(0.23, 0.16, 0.11),
                              vec3(0.42, 0.25, 0.12), vec3(0.69, 0.55, 0.28),
                              vec3(0.55, 0.24, 0.10), vec3(0.60, 0.60, 0.58));
const vec3 SHIRTS[8] = vec3[8](vec3(0.12, 0.31, 0.66), vec3(0.78, 0.13, 0.16), vec3(0.35, 0.60, 0.88),
                               vec3(0.93, 0.93, 0.93), vec3(0.95, 0.76, 0.20),
                               vec3(0.18, 0.56, 0.31), vec3(0.14, 0.14, 0.16),
                               vec3(0.92, 0.45, 0.10));

float pick(vec3 seat, float salt) {
  return fract(sin(dot(seat, vec3(12.9898, 78.233, 37.719)) + salt) * 43758.5453);
}

void seat_look(vec3 w) {
  // The side stands' fans face across the hall, the ends' along it; the
  // figure's +x runs along the row. A figure off the stands (as on the
  // contact sheet) counts as one at the near end, facing +z.
  bool side = abs(w.x) > crowdStands.x - 1.0;
  float along = side ? w.z * sign(w.x) : (w.z > 0.5 * crowdStands.y ? -w.x : w.x);
  // Seats sit midway between multiples of the pitch; a figure's offsets
  // (at the crowd's mean scale) stay well inside its seat and row.
  float seat = floor((along - crowdGrid.w * uv1.x) / crowdGrid.x);
  float row = floor((w.y - crowdGrid.w * uv1.y - crowdGrid.z) / crowdGrid.y + 0.5);
  float block = side ? (w.x > 0.0 ? 0.0 : 1.0) : (w.z > 0.0 ? 2.0 : 3.0);
  vec3 key = vec3(seat, row, block);
  // Shirts and skins alternate between two halves of their lists like a
  // chequer board, so that no two fans side by side or one behind the
  // other share either; the pick within a half is the seat's own.
  float alternate = mod(seat + row, 2.0);
  int shirt = int(floor(pick(key, 0.0) * 3.999) * 2.0 + alternate);
  oShirt = SHIRTS[shirt];
  oSkin = SKINS[int(floor(pick(key, 1.7) * 2.999) * 2.0 + alternate)];
  oHair = HAIRS[int(pick(key, 3.1) * 5.999)];
}
#endif

void main() {
  gl_Position = worldViewProj * vertex;
  oWorld = (world * vertex).xyz;
  oNormal = mat3(world) * normal;
  oUv = uv0.xy;
#ifdef CROWD
  seat_look(oWorld);
#endif
#ifdef BUMP
  oTangent = vec4(mat3(world) * tangent.xyz, tangent.w);
#endif
}
