#version 120
// The arena's surfaces: world position and normal for lighting per pixel.
attribute vec4 vertex;
attribute vec3 normal;
attribute vec4 uv0;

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
}
