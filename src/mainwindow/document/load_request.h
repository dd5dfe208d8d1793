#pragma once
// What the next load command does, as the Bitmap Loader asks for it: load
// the active folder, or merge the set of another folder into the one shown
// (plainly or as a shadow) or connect it after it.
#include <QString>
#include <optional>

#include "framesets/combine/merge_workflow.h"

namespace roz {

enum class LoadKind { Load, Merge, MergeShadow, Connect };

struct LoadRequest {
  LoadKind kind = LoadKind::Load;
  // The folder of the second set of a merge or connect; empty for a load.
  QString otherFolder;

  bool operator==(const LoadRequest&) const = default;
};

// The combining a request asks for; none for a plain load.
inline std::optional<CombineKind> combineKindOf(LoadKind kind) {
  switch (kind) {
    case LoadKind::Load:
      return std::nullopt;
    case LoadKind::Merge:
      return CombineKind::Merge;
    case LoadKind::MergeShadow:
      return CombineKind::MergeShadow;
    case LoadKind::Connect:
      return CombineKind::Connect;
  }
  return std::nullopt;
}

}  // namespace roz
