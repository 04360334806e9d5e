#version 120
// Players' surfaces: the albedo lit by the first light and the ambient,
// with a rim light (RimColor) towards the silhouette. KIT: the number atlas
// (4 x 8, "identity") is laid over the back and chest patches, the fabric
// normal map ("bump") shades the weave. BEARD: the beard atlas (2 x 2,
// "identity") over the face.
uniform sampler2D albedo;
#ifdef KIT
uniform sampler2D bump;
uniform sampler2D identity;
#endif
#ifdef BEARD
uniform sampler2D identity;
#endif
#ifdef RIM
uniform vec3 RimColor;
#endif
uniform vec4 ambient;
uniform vec4 lightDiffuse;

varying vec2 oUv;
varying vec3 oNormal;
varying vec3 oToLight;
varying vec3 oToCamera;
#if defined(KIT) || defined(BEARD)
varying vec2 oIdentity;
#endif

#ifdef KIT
// A number patch of the shirt: the atlas cell scaled into [lo, hi].
vec4 number(vec2 uv, vec2 lo, vec2 hi) {
  vec2 t = (uv - lo) / (hi - lo);
  t.x = 1.0 - t.x;  // u runs right to left across the patches
  if (t.x < 0.0 || t.y < 0.0 || t.x > 1.0 || t.y > 1.0) return vec4(0.0);
  return texture2D(identity, oIdentity + t * vec2(0.25, 0.125));
}
#endif

void main() {
  vec4 colour = texture2D(albedo, oUv);
#ifdef KIT
  vec4 back = number(oUv, vec2(0.66, 0.10), vec2(0.84, 0.34));
  vec4 front = number(oUv, vec2(0.21, 0.10), vec2(0.29, 0.19));
  colour.rgb = mix(colour.rgb, back.rgb, back.a);
  colour.rgb = mix(colour.rgb, front.rgb, front.a);
  vec3 weave = texture2D(bump, oUv * 8.0).xyz * 2.0 - 1.0;
  colour.rgb *= 0.92 + 0.08 * weave.z;
#endif
#ifdef BEARD
  vec4 beard = texture2D(identity, oIdentity + oUv * 0.5);
  colour.rgb = mix(colour.rgb, beard.rgb, beard.a);
#endif
  vec3 n = normalize(oNormal);
  vec3 l = normalize(oToLight);
  float diffuse = max(dot(n, l), 0.0);
  vec3 lit = colour.rgb * (ambient.rgb + lightDiffuse.rgb * diffuse);
#ifdef RIM
  float rim = 1.0 - max(dot(n, normalize(oToCamera)), 0.0);
  lit += RimColor * pow(rim, 3.0);
#endif
  gl_FragColor = vec4(lit, 1.0);
}
