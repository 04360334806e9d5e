#version 120
// The arena's surfaces lit per pixel by the scene's two lights and its
// ambient, with the material's colours: diffuse, a soft specular sheen
// (strongest on metal such as the cup) and emission.
// BUMP: the surface's relief from a normal map ("bump", repeated
// bumpRepeat times over the UVs) in the frame of the vertex tangents.
// TONE: the map's alpha shades each board of a wooden floor.
// MIRROR: the floor's reflection (the mirror camera's picture, which lines
// up with the screen) blurred and laid faintly over it, more at grazing
// views, as on a sealed sports floor.
// CROWD: what is painted in the plain shirt's, skin's and hair's colours
// (near them: grain, shading and the blur at their edges) takes the
// colours the seat chose (the vertex program), keeping its grain.
uniform sampler2D albedo;
#ifdef BUMP
uniform sampler2D bump;
uniform vec4 bumpRepeat;
varying vec4 oTangent;
#endif
#ifdef MIRROR
uniform sampler2D mirrormap;
uniform vec4 viewportSize;
uniform float mirrorShare;
#endif
uniform vec4 ambient;
uniform vec4 lightPosition0;
uniform vec4 lightDiffuse0;
uniform vec4 lightPosition1;
uniform vec4 lightDiffuse1;
uniform vec3 cameraPosition;
uniform vec4 surfaceAmbient;
uniform vec4 surfaceDiffuse;
uniform vec4 surfaceSpecular;
uniform vec4 surfaceEmissive;
uniform float shininess;

varying vec2 oUv;
varying vec3 oNormal;
varying vec3 oWorld;
#ifdef CROWD
uniform vec3 baseShirt;
uniform vec3 baseSkin;
uniform vec3 baseHair;
varying vec3 oShirt;
varying vec3 oSkin;
varying vec3 oHair;

float near(vec3 c, vec3 base) {
  vec3 d = abs(c - base);
  return 1.0 - smoothstep(0.12, 0.24, d.r + d.g + d.b);
}
#endif

vec3 light(vec3 albedoColour, vec3 n, vec3 v, vec4 position, vec4 colour) {
  vec3 l = normalize(position.xyz - oWorld * position.w);
  float d = max(dot(n, l), 0.0);
  float s = d > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), shininess) : 0.0;
  return colour.rgb * (d * surfaceDiffuse.rgb * albedoColour + s * surfaceSpecular.rgb);
}

void main() {
  vec4 colour = texture2D(albedo, oUv);
#ifdef CROWD
  colour.rgb += (oShirt - baseShirt) * near(colour.rgb, baseShirt) +
                (oSkin - baseSkin) * near(colour.rgb, baseSkin) +
                (oHair - baseHair) * near(colour.rgb, baseHair);
#endif
  vec3 n = normalize(oNormal);
  vec3 v = normalize(cameraPosition - oWorld);
  if (dot(n, v) < 0.0) n = -n;  // two-sided surfaces light their near side
#ifdef BUMP
  vec4 relief = texture2D(bump, oUv * bumpRepeat.xy);
  vec3 t = normalize(oTangent.xyz - n * dot(n, oTangent.xyz));
  vec3 m = relief.xyz * 2.0 - 1.0;
  n = normalize(t * m.x + cross(n, t) * (oTangent.w * m.y) + n * m.z);
#ifdef TONE
  colour.rgb *= 0.8 + 0.4 * relief.a;
#endif
#endif
  vec3 lit = colour.rgb * ambient.rgb * surfaceAmbient.rgb;
  lit += light(colour.rgb, n, v, lightPosition0, lightDiffuse0);
  lit += light(colour.rgb, n, v, lightPosition1, lightDiffuse1);
#ifdef MIRROR
  vec2 at = gl_FragCoord.xy * viewportSize.zw;
  at.y = 1.0 - at.y;  // render textures run top down
  // A coarse mipmap level: the reflection soft, as the floor's finish blurs it.
  vec3 seen = texture2D(mirrormap, at, 2.5).rgb;
  // Stronger towards grazing views, as a sealed floor reflects.
  float grazing = 0.25 + 0.75 * pow(1.0 - max(dot(n, v), 0.0), 3.0);
  lit = mix(lit, seen, mirrorShare * grazing);
#endif
  gl_FragColor = vec4(lit + surfaceEmissive.rgb, colour.a);
}
