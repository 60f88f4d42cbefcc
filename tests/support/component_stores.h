// Component stores the database tests save and load.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "database/component_store.h"

namespace solvexa::testsupport {

// `records` components named tag1, tag2, ... with the groups "1,1;", "2,1;", ...
inline ComponentStore Numbered(int records, char tag) {
  ComponentStore store;
  for (int i = 1; i <= records; ++i) {
    EXPECT_EQ(
        store.AddComponent(std::string(1, tag) + std::to_string(i), std::to_string(i) + ",1;"),
        StoreStatus::kOk);
  }
  return store;
}

}  // namespace solvexa::testsupport
