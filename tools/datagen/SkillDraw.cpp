#include "SkillDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace datagen {

namespace {

using Definition = proto::TeamDefinition_PlayerDefinition;
using Status = proto::TeamDefinition_PlayerDefinition_StatusValues;

// Skill values stay within 5..99: never zero, so nothing divides by them.
constexpr int SKILL_MIN = 5;
constexpr int SKILL_MAX = 99;
// Above the knee a draw bends towards the cap instead of piling up on it:
// a world-class passer reads 95-97, and 99 stays out of reach of a draw.
constexpr int SKILL_KNEE = 90;
// Passing lies above a field player's overall level: at the top level few
// passes go astray (a pass skill of 99 misplaces none, one of 72 about one
// in seven).
constexpr int PASS_SKILL_BONUS = 15;

// The drawn value on the scale: clamped below, bent towards the cap above
// the knee (the slope is one at the knee and falls as the value climbs).
int on_scale(int v) {
  if (v > SKILL_KNEE) {
    const int over = v - SKILL_KNEE;
    const int span = SKILL_MAX - SKILL_KNEE;
    v = SKILL_KNEE + (span * over + (over + span) / 2) / (over + span);
  }
  return std::min(SKILL_MAX, std::max(SKILL_MIN, v));
}

[[noreturn]] void fail(const tPlayerSource& source, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(source.line) + ": " + what);
}

// Uniform integer in [lo, hi] from the game's generator.
int uniform(qapf::RandomNumberGenerator& random, int lo, int hi) {
  return lo + static_cast<int>(random.draw() % (hi - lo + 1));
}

enum eSkill {
  ACC,
  APASS,
  BLOCK,
  HOLD,
  INTR,
  JUMP,
  LHAND,
  LLEG,
  MOB,
  PASS,
  PINT,
  REACT,
  REGEN,
  RHAND,
  RLEG,
  STAM,
  TACC,
  TSTR,
  VEL,
  SKILL_COUNT
};

// Offsets from the player's quality by role; keeper skills of field players
// and field skills of keepers come from fixed low bases instead.
struct tProfile {
  int offset[SKILL_COUNT];
};

const tProfile& profile_of(const std::string& attack) {
  //                          ACC APS BLK HLD INT JMP LH  LL  MOB PAS PIN RCT RGN RH  RL  STA TAC
  //                          TST VEL
  static const tProfile wing{{7, 0, -8, -8, -2, 3, 0, 0, 5, 0, 2, 0, 2, 0, 0, 3, 4, -6, 8}};
  static const tProfile back{{-1, 2, 3, 2, 0, 6, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 8, -2}};
  static const tProfile centre{{2, 8, -2, -2, 0, 0, 0, 0, 4, 8, 3, 0, 0, 0, 0, 0, 2, 0, 0}};
  static const tProfile pivot{{-4, -4, 6, 8, 4, -3, 0, 0, -2, -4, 0, 0, 0, 0, 0, 2, 3, 0, -6}};
  if (attack == "LA" || attack == "RA") {
    return wing;
  }
  if (attack == "RM") {
    return centre;
  }
  if (attack == "KM") {
    return pivot;
  }
  return back;
}

Definition::eAttackPos attack_code(const tPlayerSource& s) {
  static const std::map<std::string, Definition::eAttackPos> codes{
      {"-", Definition::AP_NONE}, {"LA", Definition::AP_LA}, {"RL", Definition::AP_RL},
      {"RM", Definition::AP_RM},  {"RR", Definition::AP_RR}, {"RA", Definition::AP_RA},
      {"KM", Definition::AP_KM}};
  const auto found = codes.find(s.attack);
  if (found == codes.end()) {
    fail(s, "unknown attack position \"" + s.attack + "\"");
  }
  return found->second;
}

Definition::eDefensePos defence_code(const tPlayerSource& s) {
  static const std::map<std::string, Definition::eDefensePos> codes{
      {"-", Definition::DP_NONE},  {"AR", Definition::DP_AR},   {"HR", Definition::DP_HR},
      {"HMR", Definition::DP_HMR}, {"HML", Definition::DP_HML}, {"HL", Definition::DP_HL},
      {"AL", Definition::DP_AL}};
  const auto found = codes.find(s.defence);
  if (found == codes.end()) {
    fail(s, "unknown defence position \"" + s.defence + "\"");
  }
  return found->second;
}

Definition::ePlayerTask task_code(const tPlayerSource& s) {
  static const std::map<std::string, Definition::ePlayerTask> codes{
      {"keeper", Definition::PT_KEEPER},
      {"field", Definition::PT_FIELD},
      {"substitute", Definition::PT_SUBSTITUTE},
      {"reserve", Definition::PT_RESERVE}};
  const auto found = codes.find(s.task);
  if (found == codes.end()) {
    fail(s, "unknown task \"" + s.task + "\"");
  }
  return found->second;
}

void draw_skills(const tPlayerSource& s, bool keeper, qapf::RandomNumberGenerator& random,
                 Status& status) {
  static const bool keeper_skill[SKILL_COUNT] = {false, false, false, false, false, false, true,
                                                 true,  false, false, false, true,  false, true,
                                                 true,  false, false, false, false};
  static const bool athletic[SKILL_COUNT] = {true,  false, false, false, false, false, false,
                                             false, false, false, false, false, true,  false,
                                             false, true,  false, false, true};
  const tProfile& profile = profile_of(s.attack);
  int value[SKILL_COUNT];
  for (int k = 0; k < SKILL_COUNT; ++k) {
    int v = 0;
    if (keeper) {
      if (keeper_skill[k]) {
        // A keeper's corner skills and reaction are his level: his chance
        // to go the right way. How many shots he saves comes from where he
        // stands and how far he reaches.
        v = s.quality + uniform(random, -5, 5);
      } else if (athletic[k]) {
        v = s.quality - 4 + uniform(random, -6, 6);
      } else if (k == PASS || k == APASS) {
        // His throw-outs start the team's attacks.
        v = s.quality + uniform(random, -6, 6);
      } else {
        v = 30 + uniform(random, 0, 15);
      }
    } else if (k == PASS || k == APASS) {
      v = s.quality + profile.offset[k] + PASS_SKILL_BONUS + uniform(random, -6, 6);
    } else if (keeper_skill[k] && k != REACT) {
      v = 20 + uniform(random, 0, 15);
    } else {
      v = s.quality + profile.offset[k] + uniform(random, -6, 6);
    }
    value[k] = on_scale(v);
  }
  status.set_acceleration(value[ACC]);
  status.set_attack_pass(value[APASS]);
  status.set_block(value[BLOCK]);
  status.set_hold(value[HOLD]);
  status.set_interrupt(value[INTR]);
  status.set_jump_strength(value[JUMP]);
  status.set_left_hand(value[LHAND]);
  status.set_left_leg(value[LLEG]);
  status.set_mobility(value[MOB]);
  status.set_pass(value[PASS]);
  status.set_pass_interception(value[PINT]);
  status.set_reaction(value[REACT]);
  status.set_regeneration(value[REGEN]);
  status.set_right_hand(value[RHAND]);
  status.set_right_leg(value[RLEG]);
  status.set_stamina(value[STAM]);
  status.set_throw_accuracy(value[TACC]);
  status.set_throw_strength(value[TSTR]);
  status.set_velocity(value[VEL]);
}

// 32 bits of FNV-1a over the player's name: his face, hair and shirt
// number come from it, so the skill draws stay as they were.
std::uint32_t name_hash(const tPlayerSource& source) {
  std::uint32_t h = 2166136261u;
  for (const std::string* part : {&source.first_name, &source.last_name})
    for (const char c : *part) {
      h ^= static_cast<unsigned char>(c);
      h *= 16777619u;
    }
  return h;
}

// One of the six generated faces (with its matching body skin), one of the
// eight hair styles and its colour, a head shape (one of the twelve shape
// poses of the head mesh, blended with a second), the expression poses, and
// the shirt number's cell of the 4 x 8 number atlas (numbers 1 to 32;
// higher ones wrap). All from the name, so a player looks the same in every
// match.
void describe_look(const tPlayerSource& source, Definition::VisualDefinition& look) {
  const std::uint32_t h = name_hash(source);
  // A second hash of the name for what the first one's bits do not cover.
  std::uint32_t g = h * 2654435761u;
  g ^= g >> 15;
  const unsigned skin = h % 6;
  look.set_face_texture("face_" + std::to_string(skin) + ".png");
  look.set_body_texture("skin_" + std::to_string(skin) + ".png");
  static const char* const styles[] = {"hair_short.mesh",  "hair_medium.mesh", "hair_long.mesh",
                                       "hair_shaved.mesh", "hair_curly.mesh",  "hair_flattop.mesh",
                                       "hair_parted.mesh", "hair_afro.mesh"};
  static const char* const colours[] = {"hair_black.png", "hair_brown.png", "hair_brown.png",
                                        "hair_black.png", "hair_blond.png", "hair_red.png",
                                        "hair_brown.png", "hair_blond.png"};
  // Some players keep their heads bare.
  if ((h >> 4) % 16 != 0) {
    look.set_hairstyle_mesh(styles[(g >> 3) % 8]);
    // Darker skins with dark hair.
    const unsigned colour = skin >= 4 ? 0 : (h >> 12) % 8;
    look.set_hairstyle_texture(colours[colour]);
  }
  static const char* const poses[] = {"smile",
                                      "mouth_open",
                                      "brows_up",
                                      "cheeks_full",
                                      "jaw_wide",
                                      "nose_long",
                                      "shape_jaw_square",
                                      "shape_jaw_narrow",
                                      "shape_chin_long",
                                      "shape_chin_strong",
                                      "shape_nose_broad",
                                      "shape_nose_hooked",
                                      "shape_brow_heavy",
                                      "shape_ears_out",
                                      "shape_skull_long",
                                      "shape_face_long",
                                      "shape_cheeks_high",
                                      "shape_head_round"};
  constexpr int EXPRESSIONS = 6, SHAPES = 12;
  static const float reach[EXPRESSIONS] = {0.4f, 0.0f, 0.3f, 0.7f, 0.7f, 0.6f};
  const int shape = static_cast<int>((g >> 8) % SHAPES);
  const int second = static_cast<int>((shape + 1 + (g >> 12) % (SHAPES - 1)) % SHAPES);
  for (int k = 0; k < EXPRESSIONS + SHAPES; ++k) {
    auto* pose = look.add_blend_poses();
    pose->set_index(k);
    pose->set_name(poses[k]);
    float value = 0.0f;
    if (k < EXPRESSIONS)
      value = reach[k] * static_cast<float>((h >> (16 + 2 * k)) % 4) / 3.0f;
    else if (k - EXPRESSIONS == shape)
      value = 1.0f;
    else if (k - EXPRESSIONS == second)
      value = 0.25f + 0.25f * static_cast<float>((g >> 20) % 3);
    pose->set_value(value);
  }
  // About a third of the field players play in knee pads, some with elbow
  // pads as well, in one of the four pad colours; keepers keep theirs.
  if (source.task != "keeper" && (h >> 28) % 3 == 0) {
    look.set_left_knee_schoner(true);
    look.set_right_knee_schoner(true);
    look.set_left_elbow_schoner((h >> 30) == 0);
    look.set_right_elbow_schoner((h >> 30) == 0);
    look.set_schoner_color(static_cast<Definition::eSchonerColor>(1 + (h >> 24) % 4));
  }
  const int cell = (std::max(source.shirt, 1) - 1) % 32;
  look.set_identity_scroll(std::to_string(cell % 4) + " " + std::to_string(cell / 4));
}

// Mean and spread of a player's height by his role, in centimetres: elite
// men stand 187 +- 7 cm over all, wings are the smallest, back-court
// players, pivots and keepers the tallest. The pivot's extra weight has no
// field of its own: the body scale sizes height and build alike.
struct tStature {
  int mean;
  int spread;
};

tStature stature_of(const tPlayerSource& s, bool keeper) {
  if (keeper) return {191, 5};
  if (s.attack == "LA" || s.attack == "RA") return {181, 5};
  if (s.attack == "RM") return {186, 5};
  if (s.attack == "KM") return {193, 5};
  return {191, 5};
}

// A height drawn from one draw of the generator (so the draws after it stay
// as they were): the sum of its three 10-bit fields is close to a normal
// draw of standard deviation 512 and ends at three of them either side.
float draw_height(const tStature& stature, std::int32_t draw) {
  const auto d = static_cast<std::uint32_t>(draw);
  const int sum = static_cast<int>((d & 1023u) + ((d >> 10) & 1023u) + ((d >> 20) & 1023u));
  const float z = (static_cast<float>(sum) - 1534.5f) / 512.0f;
  return static_cast<float>(stature.mean) + static_cast<float>(stature.spread) * z;
}

void draw_look(const tPlayerSource& source, bool keeper, qapf::RandomNumberGenerator& random,
               Definition::VisualDefinition& look) {
  look.set_eye_color(static_cast<Definition::eEyeColor>(uniform(random, 1, 4)));
  look.set_beard(static_cast<Definition::eBeardKind>(uniform(random, 0, 4)));
  const float height = draw_height(stature_of(source, keeper), random.draw());
  look.set_body_scale(body_scale_of_height(std::round(height)));
  look.set_left_knee_schoner(keeper);
  look.set_right_knee_schoner(keeper);
}

}  // namespace

float body_scale_of_height(float centimetres) {
  return REFERENCE_SCALE * centimetres / REFERENCE_HEIGHT;
}

void make_player(const tPlayerSource& source, qapf::RandomNumberGenerator& random,
                 Definition& player) {
  player.set_first_name(source.first_name);
  player.set_last_name(source.last_name);
  player.set_trikot_number(source.shirt);
  player.set_standard_task(task_code(source));
  player.set_default_attack_pos(attack_code(source));
  player.set_default_defend_pos(defence_code(source));
  const bool keeper = player.standard_task() == Definition::PT_KEEPER;
  if (keeper != (player.default_defend_pos() == Definition::DP_NONE)) {
    fail(source, "a keeper has no defence position and a field player needs one");
  }
  draw_skills(source, keeper, random, *player.mutable_status_values());
  draw_look(source, keeper, random, *player.mutable_visual_definition());
  describe_look(source, *player.mutable_visual_definition());
}

}  // namespace datagen
