#version 120
// The compositor's full-screen quad.
attribute vec4 vertex;
attribute vec4 uv0;

uniform mat4 worldViewProj;

varying vec2 oUv;

void main() {
  gl_Position = worldViewProj * vertex;
  oUv = uv0.xy;
}
