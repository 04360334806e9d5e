#version 120
varying float oDistance;

void main() {
  gl_FragColor = vec4(oDistance, 0.0, 0.0, 1.0);
}
