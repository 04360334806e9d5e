/*
 * Builds the fixed data that sound playing looks up: a map from sound id to file name, and rows
 * that gather the ids of interchangeable variants with the resource group they play in. An id is
 * nothing but a position in the name list, and rows refer to files only through these numbers, so
 * the two lists must change together. A separate lookup turns a resource group index into its
 * name.
 */
#include "sound/SoundTable.h"

namespace ov {

tSoundTable make_sound_table() {
  // Inserting or removing a name in the middle shifts every later id, and with it the ranges below
  // and the ids in eMusicTrack. One name too many does not compile, but one too few leaves a null
  // pointer at the end, from which the loop below must not build a string.
  static const char* const names[SOUND_ID_COUNT] = {
      "spieler_rennen_a.wav",
      "spieler_rennen_b.wav",
      "spieler_rennen_c.wav",
      "spieler_rennen_d.wav",
      "spieler_rennen_e.wav",
      "spieler_rennen_f.wav",
      "spieler_quietschen_a.wav",
      "spieler_quietschen_b.wav",
      "spieler_quietschen_c.wav",
      "spieler_quietschen_d.wav",
      "spieler_quietschen_e.wav",
      "spieler_landen_a.wav",
      "spieler_landen_b.wav",
      "spieler_landen_c.wav",
      "spieler_landen_d.wav",
      "spieler_landen_e.wav",
      "ball_pfosten_a.wav",
      "ball_pfosten_b.wav",
      "ball_pfosten_c.wav",
      "ball_bande_a.wav",
      "ball_bande_b.wav",
      "ball_bande_c.wav",
      "ball_bande4.wav",
      "ball_bande5.wav",
      "ball_bande6.wav",
      "ball_bande7.wav",
      "ball_bande8.wav",
      "ball_bande9.wav",
      "ball_bein2_a.wav",
      "ball_bein2_b.wav",
      "ball_bein_a.wav",
      "ball_bein_b.wav",
      "ball_boden_a.wav",
      "ball_boden_b.wav",
      "ball_fangen_a.wav",
      "ball_fangen_b.wav",
      "ball_hand_a.wav",
      "ball_hand_b.wav",
      "ball_hand_c.wav",
      "ball_hand_d.wav",
      "ball_koerper_a.wav",
      "ball_koerper_b.wav",
      "ball_netz_a.wav",
      "ball_netz_b.wav",
      "ball_netz_c.wav",
      "ball_netz_d.wav",
      "fan_ambient_spiel.wav",
      "fan_ambient_spiel2.wav",
      "fan_ambient_spiel3.wav",
      "fan_ambient_spiel4.wav",
      "fan_entt\xC3\xA4uscht.wav",
      "fan_entt\xC3\xA4uscht2.wav",
      "fan_entt\xC3\xA4uscht3.wav",
      "fan_erbost.wav",
      "fan_erbost2.wav",
      "fan_jubel_kurz.wav",
      "fan_jubel_kurz2.wav",
      "fan_jubel_lang2.wav",
      "fan_jubel_lang3.wav",
      "fan_klatschen_3.wav",
      "fan_klatschen_4.wav",
      "fan_pfiffe_verhalten.wav",
      "fan_trommeln_HeyNanana_Wembley.wav",
      "fan_trommeln_KaempfenUndSiegen_Wembley.wav",
      "fan_trommeln_RotWeiss_Wembley.wav",
      "fan_trommelnSieg_Wembley.wav",
      "shiri_pfiff_kurz1.wav",
      "shiri_pfiff_kurz2.wav",
      "shiri_pfiff_kurz3.wav",
      "shiri_pfiff_kurz4.wav",
      "shiri_pfiff_lang1.wav",
      "shiri_pfiff_lang2.wav",
      "shiri_pfiff_lang3.wav",
      "shiri_pfiff_lang4.wav",
      "shiri_pfiff_lang5.wav",
      "shiri_pfiff_lang6.wav",
      "shiri_pfiff_normal1.wav",
      "shiri_pfiff_normal2.wav",
      "shiri_pfiff_normal3.wav",
      "spieler_wurf_stoehnen1.wav",
      "spieler_wurf_stoehnen2.wav",
      "spieler_wurf_stoehnen3.wav",
      "spieler_wurf_stoehnen4.wav",
      "Fan_Troeten_Kurz.wav",
      "Fan_Troeten_Lang.wav",
      "Hallensirene.wav",
      "MIRANO-Find_A_Way.OGG",
      "buy_my_heart_tessa_audio.OGG",
      "kelvo_dran_-_the_one_(120bpm)_tessa_audio.OGG",
  };

  tSoundTable table;
  for (int id = 0; id < SOUND_ID_COUNT; ++id) table.files.emplace(id, names[id]);

  // Both ends are included: range(16, 18) gives 16, 17 and 18, and a last below first gives an
  // empty list.
  auto range = [](int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
  };
  // A row's position is the number play_sound_group is called with, so rows must keep their
  // places, the empty ones too. Ids need not rise from row to row: row 21 takes 76 to 78 and row
  // 22 takes 70 to 75. In {{61}, SRG_GAME} the inner braces list the single id 61, not a length.
  // The music ids 86 to 88 are in no row and are played by id.
  table.rows = {
      {range(0, 5), SRG_GAME},    // 0 running steps
      {range(6, 10), SRG_GAME},   // 1 shoe squeaks
      {range(11, 15), SRG_GAME},  // 2 landing
      {range(16, 18), SRG_GAME},  // 3 ball on the post
      {range(19, 27), SRG_GAME},  // 4 ball on the boards
      {range(28, 29), SRG_GAME},  // 5 ball on a leg (second set)
      {range(30, 31), SRG_GAME},  // 6 ball on a leg
      {range(32, 33), SRG_GAME},  // 7 ball on the floor
      {range(34, 35), SRG_GAME},  // 8 ball caught
      {range(36, 39), SRG_GAME},  // 9 ball on a hand
      {range(40, 41), SRG_GAME},  // 10 ball on the body
      {range(42, 45), SRG_GAME},  // 11 ball in the net
      {range(46, 49), SRG_GAME},  // 12 crowd ambience
      {range(50, 52), SRG_GAME},  // 13 crowd disappointed
      {range(53, 54), SRG_GAME},  // 14 crowd angry
      {range(55, 56), SRG_GAME},  // 15 short cheer
      {range(57, 58), SRG_GAME},  // 16 long cheer
      {range(59, 60), SRG_GAME},  // 17 clapping
      {{61}, SRG_GAME},           // 18 whistling
      {range(62, 65), SRG_GAME},  // 19 drums
      {range(66, 69), SRG_GAME},  // 20 referee, short whistle
      {range(76, 78), SRG_GAME},  // 21 referee, normal whistle
      {range(70, 75), SRG_GAME},  // 22 referee, long whistle
      {range(79, 82), SRG_GAME},  // 23 throwing groan
      {range(83, 84), SRG_GAME},  // 24 horns
      {{85}, SRG_GAME},           // 25 hall siren
      {{}, SRG_MENU},             // 26..28 empty
      {{}, SRG_MENU},
      {{}, SRG_MENU},
  };
  return table;
}

std::string sound_resource_group_name(int index) {
  static const char* const names[SRG_COUNT] = {"SoundFiles", "MenuSound", "GameSound",
                                               "TempSounds"};
  // Both ends are checked before the array is read: 3 gives "TempSounds", while -1 and 4 give an
  // empty string.
  return index >= 0 && index < SRG_COUNT ? names[index] : "";
}

}  // namespace ov
