#version 120
// A nine-tap Gaussian blur along one axis (HORIZONTAL: x, else y), three
// texels apart at the half-size target's scale.
uniform sampler2D image;
uniform vec4 texelSize;

varying vec2 oUv;

void main() {
#ifdef HORIZONTAL
  vec2 step = vec2(texelSize.x * 1.5, 0.0);
#else
  vec2 step = vec2(0.0, texelSize.y * 1.5);
#endif
  float weights[5];
  weights[0] = 0.2270270;
  weights[1] = 0.1945946;
  weights[2] = 0.1216216;
  weights[3] = 0.0540541;
  weights[4] = 0.0162162;
  vec4 sum = texture2D(image, oUv) * weights[0];
  for (int i = 1; i < 5; ++i) {
    sum += texture2D(image, oUv + step * float(i)) * weights[i];
    sum += texture2D(image, oUv - step * float(i)) * weights[i];
  }
  gl_FragColor = sum;
}
