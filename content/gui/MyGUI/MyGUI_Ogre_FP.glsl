#version 120
// The GUI's fragment program: the texture on unit 0 tinted by the colour.
uniform sampler2D gui_texture;
varying vec4 gui_colour;
varying vec2 gui_uv;
void main() {
  gl_FragColor = texture2D(gui_texture, gui_uv) * gui_colour;
}
