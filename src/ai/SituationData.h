#pragma once
// Loading the tactical data ("data/new_approach.sit", a proto::nDataModel)
// as outside input: the bytes are parsed and every meta-role and situation
// is checked against the binding catalogue and the court's zones. What
// would fail or hang at play time is dropped with an error naming it; the
// rest is kept. Nothing here throws.

#include "protofileformats.pb.h"

#include <string>
#include <vector>

namespace ov {
namespace bind {
class BindingManager;
}

class CourtZones;

namespace ai {

struct tDataProblem {
  int meta_role = -1;  // index of the meta-role at fault, or -1
  int situation = -1;  // index of the situation at fault, or -1
  std::string message;
};

// Every problem of the data, meta-roles first, then situations, each in
// data order. A situation naming a meta-role that has problems is at fault
// too.
std::vector<tDataProblem> validate_situations(const proto::nDataModel& data,
                                              const bind::BindingManager& catalogue,
                                              const CourtZones& court);

// The throws of the data's order chains that may be taken from beyond the
// long-throw limit of the top level, where every shot fails: a throw must
// follow a run that ends well inside it, or, without a run, the shooter's
// whole place must lie inside it. Not a load-time fault (such a throw
// merely misses); the generator rejects it.
std::vector<tDataProblem> find_far_shots(const proto::nDataModel& data, const CourtZones& court);

enum eSituationLoad {
  SDL_OK = 0,       // everything was kept
  SDL_MISSING = 1,  // no file: no situations
  SDL_DAMAGED = 2,  // the bytes do not parse, or hold no situations: none
  SDL_PARTIAL = 3,  // parsed; the meta-roles and situations at fault were dropped
};

struct tSituationLoad {
  eSituationLoad result = SDL_OK;
  proto::nDataModel data;              // only what passed the checks
  std::vector<tDataProblem> problems;  // as found, indices into the file's lists
};

// Parses and checks; logs each problem as an error (with the source name).
tSituationLoad load_situations(const std::string& bytes, const bind::BindingManager& catalogue,
                               const CourtZones& court,
                               const std::string& source_name = "data/new_approach.sit");
// Reads the file, then as above; a missing file is logged and gives SDL_MISSING.
tSituationLoad load_situation_file(const std::string& path, const bind::BindingManager& catalogue,
                                   const CourtZones& court);

// What a match plays with: the situation file checked against the court
// layout file and the catalogue (one of its own when none is given). A
// missing, damaged or faulty file leaves out what it must; every problem is
// logged.
proto::nDataModel load_match_situations(const std::string& situation_file,
                                        const std::string& layout_file,
                                        const bind::BindingManager* catalogue);

}  // namespace ai
}  // namespace ov
