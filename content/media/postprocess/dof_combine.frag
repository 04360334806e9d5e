#version 120
// Sharp within FocusRange of the focus distance, fully blurred from twice
// that range on, blended between.
uniform sampler2D sharp;
uniform sampler2D blurred;
uniform sampler2D distances;
uniform float Focus;
uniform float FocusRange;
uniform float farClip;

varying vec2 oUv;

void main() {
  float away = abs(texture2D(distances, oUv).r - Focus) * farClip;
  float range = max(FocusRange, 0.0001);
  float blur = clamp((away - range) / range, 0.0, 1.0);
  gl_FragColor = mix(texture2D(sharp, oUv), texture2D(blurred, oUv), blur);
}
