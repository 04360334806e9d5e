#version 120
// The GUI's vertex program: positions arrive in clip space already; the
// colour and the texture coordinate pass through.
uniform mat4 worldViewProj;
attribute vec4 vertex;
attribute vec4 colour;
attribute vec4 uv0;
varying vec4 gui_colour;
varying vec2 gui_uv;
void main() {
  gl_Position = worldViewProj * vertex;
  gui_colour = colour;
  gui_uv = uv0.xy;
}
