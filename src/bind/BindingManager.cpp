/*
 * Holds the table of everything the AI data may call and turns it into the Binding objects that
 * are looked up by name. The list is filled during construction: catalogue() supplies the rows,
 * register_bindings() numbers them and resolves their category texts, and an optional export
 * writes them out through describe(). After that the list stays fixed, so find_binding() can hand
 * out plain pointers to its entries. The evaluation context is separate state, mutable inside the
 * const manager, and no code here fills it in.
 */
#include "bind/BindingManager.h"

#include "bind/BindingValue.h"
#include "data/DataFile.h"

#include <qapf/LogStream.h>
#include <qapf/Paths.h>

#include "protofileformats.pb.h"

namespace ov {
namespace bind {

namespace {

// The position in this array is the number in a row's category column, so a new text belongs at
// the end; inserting one earlier would refile every row from that number on. These strings are
// built during static initialization, so a BindingManager must not be constructed by another
// source file's static initializer, which may run before they exist.
const std::string CATEGORIES[] = {"Match-Zustand", "Zugehörigkeit", "Bewegung", "Aktion",
                                  "Match-Einstellungen"};
// A named object because binding_category() returns a reference; returning a literal there would
// refer to a temporary that dies with the call.
const std::string NO_CATEGORY;

// One parameter as plain table data. `type` is the value type that the description reports, while
// `text` selects the form in which the data writes it, so two parameters of one type can be read
// differently: both "Distance" parameters are VT_REAL, but one is PT_NUMBER and the other
// PT_NUMBER_OPT.
struct tParamRow {
  const char* name;
  int type;
  eParamText text;
  bool required;
  const char* description;
};

struct tBindingRow {
  const char* name;
  eBindingKind kind;
  int category;  // -1: none
  int return_type;
  eBindingContext context;
  const char* description;
  std::vector<tParamRow> parameters;
};

// Row order sets the ids, so a row inserted in the middle shifts the id of each one after it.
// Names are matched as text elsewhere: an order renamed here but not in make_watcher() gets no
// watcher and counts as completed at its call. Parameter order matters too, because tParams fills
// its slots by kind in declared order. For "IAmNextToBall" that gives flags 0, 1 and 2 to
// OnlyOwnTeam, Keeper and OnlyAI, and numbers[0] to Distance; for "Wait", swapping the two
// parameters would exchange the time and its spread.
const std::vector<tBindingRow>& catalogue() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. A new row has to fit tParams, which has room for four bool words and two numbers.
  static const std::vector<tBindingRow> rows = {
      {"IsInPlayingState",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_NO,
       "Gibt WAHR zurück wenn das Match grade gespielt wird.",
       {}},
      {"IsInThrowinState",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_NO,
       "Gibt WAHR zurück wenn grade ein Einwurf ausgeführt wird.",
       {}},
      {"IsInDroppingState",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_NO,
       "Gibt WAHR zurück wenn grade ein Abwurf ausgeführt wird",
       {}},
      {"IsInKickoffState",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_NO,
       "Gibt WAHR zurück wenn grade der Anwurf ausgeführt wird.",
       {}},
      {"IsInGotoFieldState",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_NO,
       "Gibt WAHR zurück wenn die Spieler das Spielfeld grade betreten, z.B. zu Beginn des "
       "Spiels oder nach der Halbzeitpause.",
       {}},
      {"IsInLeaveFieldState",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_NO,
       "Gibt WAHR zurück wenn die Spieler das Spielfeld grade verlassen, z.B. zu nach dem Ende "
       "des Spiels oder zu Beginn der Halbzeitpause.",
       {}},
      {"MyTeamHasBall",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_TEAM,
       "Überprüft ob das eigene Team im Ballbesitz ist",
       {}},
      {"EnemyTeamHasBall",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_TEAM,
       "Überprüft ob das gegnerische Team im Ballbesitz ist",
       {}},
      {"TeamIsAttacking",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_TEAM,
       "Liefert WAHR zurück wenn das aktuelle TEAM im Angriff ist.",
       {}},
      {"TeamIsDefending",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_TEAM,
       "Liefert WAHR zurück wenn das aktuelle TEAM in der Verteidigung ist.",
       {}},
      {"WeGetBall",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_TEAM,
       "Diese Methode liefert WAHR zurück wenn dieses TEAM die nächste Standardsituation "
       "zugesprochen bekommt.",
       {}},
      {"EnemyGetBall",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_TEAM,
       "Diese Methode liefert WAHR wenn das gegnerische TEAM die nächste Standardsituation "
       "zugesprochen bekommt.",
       {}},
      {"TeamWithHumanPlayers",
       BK_QUERY,
       4,
       VT_BOOL,
       BC_TEAM,
       "Liefert WAHR zurück wenn in dem Team mindestens ein menschlicher Spieler ist.",
       {}},
      {"TimeToPlay",
       BK_QUERY,
       0,
       VT_INT,
       BC_NO,
       "Gibt die verbleibende Spielzeit in Sekunden zurück",
       {}},
      {"GetPassivePlayTimer",
       BK_QUERY,
       0,
       VT_REAL,
       BC_TEAM,
       "Gibt die Zeit zurück bis wegen Passiv Spiel abgepfiffen wird",
       {}},
      {"IHaveTheBall",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_AGENT,
       "Überprüft ob dieser Agent in Ballbesitzt ist",
       {}},
      {"IAmNextToBall",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_AGENT,
       "Gibt WAHR zurück wenn der Spieler sich am nächsten zum Ball befindet, bzw. wenn er sich "
       "nah genug bei dem Ball befindet.",
       {{"OnlyOwnTeam", VT_BOOL, PT_BOOL_WORD, true,
         "Ein Schalter der angibt ob auch berücksichtigt werden soll ob das andere Team einen "
         "Spieler nah beim Ball hat."},
        {"Keeper", VT_BOOL, PT_BOOL_WORD, true,
         "Ein Schalter der angibt ob die Torwärter auch berücksichtigt werden sollen."},
        {"Distance", VT_REAL, PT_NUMBER, true,
         "Die Entfernung die ein gegn. Spieler näher dran sein darf als der eigene."},
        {"OnlyAI", VT_BOOL, PT_BOOL_WORD, true,
         "Falls WAHR werden nur Agenten gesucht die im Moment von keinen menschlichen Spieler "
         "gesteuert werden"}}},
      {"IAmOnMyPosition",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_AGENT,
       "Gibt WAHR zurück wenn der Spieler sich auf seiner Position, die in der Aufstellung "
       "definiert ist, befindet.",
       {}},
      {"IAmFieldPlayer",
       BK_QUERY,
       1,
       VT_BOOL,
       BC_AGENT,
       "Überprüft ob dieser Agent einer der sechs Feld-Spieler ist",
       {}},
      {"IAmKeeper",
       BK_QUERY,
       1,
       VT_BOOL,
       BC_AGENT,
       "Überprüft ob dieser Agent der aktuell auf dem Feld stehende Torwart ist",
       {}},
      {"IAmOnSubBench",
       BK_QUERY,
       1,
       VT_BOOL,
       BC_AGENT,
       "Überprüft ob dieser Agent momentan auf der Ersatzbank sitzt.",
       {}},
      {"IAmControlledByHuman",
       BK_QUERY,
       1,
       VT_BOOL,
       BC_AGENT,
       "Liefert WAHR zurück wenn dieser SPIELER von einem Menschen gesteuert wird.",
       {}},
      {"IAmNearestToEnemyGoal",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_AGENT,
       "Überprüft ob ein AGENT der nächste zum Tor ist",
       {{"OnlyOwnTeam", VT_BOOL, PT_BOOL_WORD, true,
         "Falls WAHR wird nur mit Agenten aus dem eigenen Team überprüft"},
        {"Distance", VT_REAL, PT_NUMBER_OPT, true,
         "Gibt die toleranz distance an die der Spieler von den nächsten Am Tor entfernt sein "
         "darf."}}},
      {"IAmPivot", BK_QUERY, -1, VT_BOOL, BC_AGENT, "", {}},
      {"IsGoodPassPartnerAviable",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_AGENT,
       "Überprüft ob ein Spieler mit einer guten Position vorhanden ist.",
       {}},
      {"IsInMyTeam",
       BK_QUERY,
       1,
       VT_BOOL,
       BC_AGENT,
       "Liefert WAHR zurück wenn dieser SPIELER zu dem aktuellen Team gehört.",
       {}},
      {"BallInGoalArea",
       BK_QUERY,
       0,
       VT_BOOL,
       BC_NO,
       "Liefert WAHR zurück wenn sich der Ball im Torraum befindet und der Torwart ihn "
       "aufnehmen sollte.",
       {{"OnlyOwn", VT_BOOL, PT_BOOL_WORD, true, ""}}},
      {"MoveTo",
       BK_ORDER,
       2,
       VT_EMPTY,
       BC_AGENT,
       "Der SPIELER wird durch den Punkt rennen (wenn keine weiteren Befele folgen bleibt er "
       "hintern den Punkt stehen)",
       {{"Position", VT_POS, PT_POINT, true, "Das Ziel für den Bewegungsbefehl"},
        {"Bewegungsart", VT_MOVEKIND, PT_MOVEKIND, false,
         "Die Art in der sich der SPIELER bewegt."}}},
      {"PassBall",
       BK_ORDER,
       3,
       VT_EMPTY,
       BC_AGENT,
       "Gibt dem Agent den Befehl den Ball zum PassReceiver zu passen",
       {{"PassReceiver", VT_AGENT, PT_ROLE_KEY, true,
         "Agent der den Pass erhalten soll, null bedeutet die KI entscheidet"}}},
      {"ThrowBall",
       BK_ORDER,
       3,
       VT_EMPTY,
       BC_AGENT,
       "Gibt dem Agent den Befehl ein Torwurf auszuführen.",
       {{"Wurf-Art", VT_THROWKIND, PT_THROWKIND, true, "Die Art des Wurfes"}}},
      {"Wait",
       BK_ORDER,
       3,
       VT_EMPTY,
       BC_AGENT,
       "Gibt dem SPIELER den Befehl eine angegebene Zeitspanne zu warten",
       {{"time", VT_REAL, PT_NUMBER, true, "Zeit in Sekunden die der SPIELER warten soll."},
        {"random", VT_REAL, PT_NUMBER, false,
         "Zeit die zufällig vom angegeben Wert abgewichen werden darf"}}},
  };
  return rows;
}

}  // namespace

const std::string& binding_category(int number) {
  // The bound comes from the array itself, so adding a text needs no change here. With five texts,
  // 4 gives "Match-Einstellungen", while 5 and the -1 of "IAmPivot" both give the empty text.
  if (number < 0 || number >= static_cast<int>(sizeof(CATEGORIES) / sizeof(CATEGORIES[0])))
    return NO_CATEGORY;
  return CATEGORIES[number];
}

BindingManager::BindingManager(const std::string& export_file) {
  // Has to come before the export, because describe() reads bindings_ and would otherwise write an
  // empty list.
  register_bindings();
  if (!export_file.empty()) export_bindings(export_file);
  // The count is that of the registered bindings, so the message is the same with or without an
  // export file.
  g_log << "BindingManager: " << bindings_.size() << " Bindings exportiert." << qapf::logging::info;
}

// Frees the bindings and with them each pointer that find_binding() gave out. A ConcreteBinding
// keeps such a pointer and also refers to the manager for its context, so the manager must outlive
// it.
BindingManager::~BindingManager() = default;

// Appends without clearing first, so it may run only once per manager; a second run would add each
// name again, and its ids would restart at 1.
void BindingManager::register_bindings() {
  int id = 0;
  for (const tBindingRow& row : catalogue()) {
    std::vector<BindingParameter> parameters;
    // The description is passed before the text form here, although tParamRow declares them the
    // other way round.
    for (const tParamRow& p : row.parameters)
      parameters.emplace_back(p.name, p.type, p.description, p.text, p.required);
    // The id is raised before use, so "IsInPlayingState" gets 1 and "Wait", the last row, gets 31.
    // The parameter list is rebuilt for each row, which is why it can be moved away.
    bindings_.push_back(std::make_unique<Binding>(
        ++id, row.name, row.kind, binding_category(row.category), row.return_type, row.context,
        row.description, std::move(parameters)));
  }
}

// Searches in catalogue order, so of two equal names the later one could never be found; names
// must stay unique. The manager keeps ownership of the result. Callers have to handle null, as
// ConcreteBinding does by raising an error for an unknown name.
const Binding* BindingManager::find_binding(const std::string& name) const {
  for (const auto& binding : bindings_)
    if (binding->get_name() == name) return binding.get();
  return nullptr;
}

proto::EngineBindingList BindingManager::describe() const {
  proto::EngineBindingList list;
  for (const auto& binding : bindings_) {
    // The list owns the new entry; the pointer is only for filling it in and must not be deleted.
    proto::EngineBinding* entry = list.add_bindings();
    entry->set_name(binding->get_name());
    entry->set_category(binding->get_category());
    entry->set_description(binding->get_description());
    // The kind, context and type codes are carried over by number with no check, so the enums on
    // both sides must keep equal values. VT_BOOL, for example, leaves as 2.
    entry->set_kind(static_cast<proto::EngineBinding::Kind>(binding->get_kind()));
    entry->set_needed_context(
        static_cast<proto::EngineBinding::Context>(binding->get_needed_context()));
    entry->set_type(static_cast<proto::eReturnType>(binding->get_return_type()));
    // Whether a parameter is required, and the text form it is read in, are not part of the
    // description.
    for (const BindingParameter& p : binding->get_parameters()) {
      proto::EngineBinding::Parameter* parameter = entry->add_parameter_list();
      parameter->set_name(p.name);
      parameter->set_type(static_cast<proto::eReturnType>(p.type));
      parameter->set_description(p.description);
    }
  }
  return list;
}

bool BindingManager::export_bindings(const std::string& file_name) const {
  // The description is built afresh for each export, and the result of the write is passed on to
  // the caller.
  return write_data_file(file_name, describe());
}

std::string BindingManager::default_export_file() {
  // Only names the place. Nothing is written there until a caller hands the path to the
  // constructor or to export_bindings().
  return qapf::user_file_path("bindings.lst");
}

}  // namespace bind
}  // namespace ov
