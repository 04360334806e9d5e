#version 120
// Bodies skinned on the GPU: four bone weights per vertex, lit by the
// scene's two lights. With IDENTITY the shirt's number atlas offset goes on to the
// fragment program; with SCROLL the first unit's texture matrix applies.
attribute vec4 vertex;
attribute vec3 normal;
attribute vec4 uv0;
attribute vec4 blendIndices;
attribute vec4 blendWeights;

uniform vec4 worldMatrix3x4Array[186];
uniform mat4 viewProjectionMatrix;
uniform vec4 lightPosition;
uniform vec4 lightPosition1;
uniform vec3 cameraPosition;
#ifdef IDENTITY
uniform vec3 IdentityOffset;
varying vec2 oIdentity;
#endif
#ifdef SCROLL
uniform mat4 textureMatrix;
#endif

varying vec2 oUv;
varying vec3 oNormal;
varying vec3 oToLight;
varying vec3 oToLight1;
varying vec3 oToCamera;

void main() {
  vec3 position = vec3(0.0);
  vec3 n = vec3(0.0);
  for (int k = 0; k < 4; ++k) {
    int i = int(blendIndices[k]) * 3;
    mat4 m;
    m[0] = worldMatrix3x4Array[i];
    m[1] = worldMatrix3x4Array[i + 1];
    m[2] = worldMatrix3x4Array[i + 2];
    m[3] = vec4(0.0);
    position += (vertex * m).xyz * blendWeights[k];
    mat3 r = mat3(m[0].xyz, m[1].xyz, m[2].xyz);
    n += (normal * r) * blendWeights[k];
  }
  gl_Position = viewProjectionMatrix * vec4(position, 1.0);
#ifdef SCROLL
  oUv = (textureMatrix * vec4(uv0.xy, 0.0, 1.0)).xy;
#else
  oUv = uv0.xy;
#endif
  oNormal = n;
  oToLight = lightPosition.xyz - position * lightPosition.w;
  oToLight1 = lightPosition1.xyz - position * lightPosition1.w;
  oToCamera = cameraPosition - position;
#ifdef IDENTITY
  oIdentity = IdentityOffset.xy;
#endif
}
