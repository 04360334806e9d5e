#pragma once
// The human controllers' claim on pass, throw and deke as a command, so
// that a replay sets the game's claim record as the live game did. The
// controllers decide who may take the claim and when it fires; the record
// only follows their commands.

#include "engine/GameCommand.h"
#include "engine/RecordHelper.h"

#include <cstdint>
#include <string>

namespace ov {

// ClaimCommando: the claim record of the game it runs in is taken by the
// human controller with marker `holder` (kind: 0 pass, 1 throw, 2 deke)
// and counts from 0; a holder of 0 frees it (its kind stays).
class ClaimCommando : public GameCommand {
  QAPF_TYPE_RECORD(ClaimCommando, GameCommand)
 public:
  ClaimCommando() = default;
  ClaimCommando(RecordHelper* claim, std::int32_t holder, std::int32_t kind, float delay = 0.0f)
      : GameCommand(claim, delay), holder(holder), kind(kind) {}
  void Dispatch(Model* model) override;
  // The command record, holder and kind (int32 each).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  // A negative holder or a kind outside 0..2 is refused.
  std::string validate() const override;
  std::int32_t holder = 0;
  std::int32_t kind = 0;
};

}  // namespace ov
