#version 120
// Players' surfaces, lit per pixel by the scene's two lights and its
// ambient, with a rim light (RimColor) towards the silhouette. KIT: the
// number atlas (4 x 8, "identity") is laid over the back and chest patches.
// BUMP: a normal map ("bump", in the albedo's UVs: the kit's folds, the
// skin's relief), its frame taken from the surface's screen derivatives.
// BEARD: the beard atlas (2 x 2, "identity") over the face. SKIN and HAIR
// choose the sheen: soft skin, strand highlights; cloth is matt.
uniform sampler2D albedo;
#ifdef BUMP
uniform sampler2D bump;
#endif
#if defined(KIT) || defined(BEARD)
uniform sampler2D identity;
#endif
#ifdef RIM
uniform vec3 RimColor;
#endif
uniform vec4 ambient;
uniform vec4 lightDiffuse;
uniform vec4 lightDiffuse1;

varying vec2 oUv;
varying vec3 oNormal;
varying vec3 oToLight;
varying vec3 oToLight1;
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

#ifdef BUMP
// The map's normal turned into the surface's frame, built from how the
// position and the UVs change across the pixel.
vec3 perturb(vec3 n, vec3 p, vec2 uv) {
  vec3 dp1 = dFdx(p);
  vec3 dp2 = dFdy(p);
  vec2 duv1 = dFdx(uv);
  vec2 duv2 = dFdy(uv);
  vec3 dp2perp = cross(dp2, n);
  vec3 dp1perp = cross(n, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float scale = max(dot(t, t), dot(b, b));
  if (scale < 1e-20) return n;
  scale = inversesqrt(scale);
  vec3 m = texture2D(bump, uv).xyz * 2.0 - 1.0;
  return normalize(mat3(t * scale, b * scale, n) * m);
}
#endif

// Diffuse (wrapped a little for skin) and the highlight of one light.
vec2 light(vec3 n, vec3 toLight, vec3 v) {
  vec3 l = normalize(toLight);
#ifdef SKIN
  float d = max((dot(n, l) + 0.12) / 1.12, 0.0);
  float s = 0.22 * pow(max(dot(n, normalize(l + v)), 0.0), 28.0);
#elif defined(HAIR)
  float d = max(dot(n, l), 0.0);
  float s = 0.3 * pow(max(dot(n, normalize(l + v)), 0.0), 12.0);
#else
  float d = max(dot(n, l), 0.0);
  float s = 0.06 * pow(max(dot(n, normalize(l + v)), 0.0), 8.0);
#endif
  return vec2(d, s * d);
}

void main() {
  vec4 colour = texture2D(albedo, oUv);
#ifdef KIT
  vec4 back = number(oUv, vec2(0.66, 0.10), vec2(0.84, 0.34));
  vec4 front = number(oUv, vec2(0.21, 0.10), vec2(0.29, 0.19));
  colour.rgb = mix(colour.rgb, back.rgb, back.a);
  colour.rgb = mix(colour.rgb, front.rgb, front.a);
#endif
#ifdef BEARD
  vec4 beard = texture2D(identity, oIdentity + oUv * 0.5);
  colour.rgb = mix(colour.rgb, beard.rgb, beard.a);
#endif
  vec3 n = normalize(oNormal);
  vec3 v = normalize(oToCamera);
#ifdef BUMP
  n = perturb(n, -oToCamera, oUv);
#endif
  vec2 a = light(n, oToLight, v);
  vec2 b = light(n, oToLight1, v);
  // The ambient fills more where the surface faces up (the hall's lamps).
  float sky = 0.75 + 0.35 * n.y;
  vec3 lit = colour.rgb * (ambient.rgb * sky * 1.6 + lightDiffuse.rgb * a.x + lightDiffuse1.rgb * b.x) +
             lightDiffuse.rgb * a.y + lightDiffuse1.rgb * b.y;
#ifdef RIM
  float rim = 1.0 - max(dot(n, v), 0.0);
  lit += RimColor * pow(rim, 3.0);
#endif
  gl_FragColor = vec4(lit, 1.0);
}
