#version 120
// Heads (posed and placed on the CPU): lit by the scene's two lights; the beard
// atlas offset goes on to the fragment program.
attribute vec4 vertex;
attribute vec3 normal;
attribute vec4 uv0;

uniform mat4 worldViewProj;
uniform mat4 world;
uniform vec4 lightPosition;
uniform vec4 lightPosition1;
uniform vec3 cameraPosition;
uniform vec3 IdentityOffset;

varying vec2 oUv;
varying vec2 oIdentity;
varying vec3 oNormal;
varying vec3 oToLight;
varying vec3 oToLight1;
varying vec3 oToCamera;

void main() {
  gl_Position = worldViewProj * vertex;
  vec3 position = (world * vertex).xyz;
  oUv = uv0.xy;
  oIdentity = IdentityOffset.xy;
  oNormal = mat3(world) * normal;
  oToLight = lightPosition.xyz - position * lightPosition.w;
  oToLight1 = lightPosition1.xyz - position * lightPosition1.w;
  oToCamera = cameraPosition - position;
}
