#version 120
// The arena's surfaces: world position and normal for lighting per pixel;
// BUMP: the tangent (the UVs' handedness in w) that frames the normal map.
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

void main() {
  gl_Position = worldViewProj * vertex;
  oWorld = (world * vertex).xyz;
  oNormal = mat3(world) * normal;
  oUv = uv0.xy;
#ifdef BUMP
  oTangent = vec4(mat3(world) * tangent.xyz, tangent.w);
#endif
}
