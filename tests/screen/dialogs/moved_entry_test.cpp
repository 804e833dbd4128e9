// Where a list's navigation keys lead: a step that wraps round at both ends,
// and the end keys each list uses.

#include <gtest/gtest.h>

#include <optional>

#include "screen/dialogs/dialog_frame.h"

namespace jcalc::screen {
namespace {

TEST(MovedEntry, StepsWrapAndEndKeysByKind) {
  struct Case {
    DialogKey key;
    int entry;
    EndKeys ends;
    std::optional<int> moved;
  } cases[] = {
      {DialogKey::kDown, 2, EndKeys::kHomeEnd, 3},   {DialogKey::kUp, 2, EndKeys::kPages, 1},
      {DialogKey::kUp, 1, EndKeys::kHomeEnd, 5},     {DialogKey::kDown, 5, EndKeys::kPages, 1},
      {DialogKey::kHome, 3, EndKeys::kHomeEnd, 1},   {DialogKey::kEnd, 3, EndKeys::kHomeEnd, 5},
      {DialogKey::kPgUp, 3, EndKeys::kPages, 1},     {DialogKey::kPgDn, 3, EndKeys::kPages, 5},
      {DialogKey::kPgUp, 3, EndKeys::kHomeEnd, {}},  {DialogKey::kHome, 3, EndKeys::kPages, {}},
      {DialogKey::kEnter, 3, EndKeys::kHomeEnd, {}}, {DialogKey::kF2, 3, EndKeys::kPages, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moved_entry(c.key, c.entry, 5, c.ends), c.moved)
        << static_cast<int>(c.key) << " from " << c.entry;
  }
  EXPECT_EQ(moved_entry(DialogKey::kDown, 1, 1, EndKeys::kHomeEnd), 1) << "a list of one stays on it";
}

}  // namespace
}  // namespace jcalc::screen
