#version 120
// The distance of each point from the camera, over the far clip distance.
attribute vec4 vertex;

uniform mat4 worldViewProj;
uniform mat4 worldView;
uniform float farClip;

varying float oDistance;

void main() {
  gl_Position = worldViewProj * vertex;
  oDistance = length((worldView * vertex).xyz) / farClip;
}
