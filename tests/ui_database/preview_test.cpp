// The preview text of a group text and the builder's edit checks.
#include <gtest/gtest.h>

#include <string>

#include "model/parameter_tables.h"
#include "ui/shared/preview.h"

namespace solvexa {
namespace {

class PreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

TEST_F(PreviewTest, Texts) {
  struct Case {
    const char* groups;
    const char* preview;
  };
  const Case cases[] = {
      // The six components of a reset.
      {"10,6;", "6 x ACH"},
      {"10,5;54,1;", "5 x ACH ; 1 x ACCl"},
      {"1,1;10,5;13,1;", "1 x CH3 ; 5 x ACH ; 1 x ACCH2"},
      {"1,2;2,6;", "2 x CH3 ; 6 x CH2"},
      {"10,5;12,1;", "5 x ACH ; 1 x ACCH3"},
      {"17,1;", "1 x H2O"},
      // A break after the third item keeps its " ;"; the next line starts
      // with a space.
      {"1,2;2,3;10,5;11,1;", "2 x CH3 ; 3 x CH2 ; 5 x ACH ;\r\n 1 x AC"},
      // No break after the last item, be it the third or the sixth.
      {"1,1;2,2;3,3;", "1 x CH3 ; 2 x CH2 ; 3 x CH"},
      {"1,1;2,2;3,3;4,4;5,5;6,6;",
       "1 x CH3 ; 2 x CH2 ; 3 x CH ;\r\n 4 x C ; 5 x CH2=CH2 ; 6 x CH=CH"},
      {"1,1;2,2;3,3;4,4;5,5;6,6;7,7;",
       "1 x CH3 ; 2 x CH2 ; 3 x CH ;\r\n 4 x C ; 5 x CH2=CH2 ; 6 x CH=CH ;\r\n 7 x CH2=C"},
      // Padding of the stored field does not matter.
      {"10,6;                                       ", "6 x ACH"},
      // A column the parse never reached is no pair.
      {"10,6;;", "6 x ACH"},
      {"10,12;", "12 x ACH"},
      // No preview: unparsable, empty, or a subgroup outside the table.
      {"", ""},
      {"abc", ""},
      {"0,5;", ""},
      {"10,6", ""},
      {"85,1;", ""},
      {"10,5;90,1;", ""},
      {"-1,2;", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewText(c.groups), c.preview) << "groups \"" << c.groups << "\"";
  }
}

TEST_F(PreviewTest, EditChecks) {
  struct Case {
    const char* groups;
    EditRefusal refusal;
  };
  const Case cases[] = {
      {"10,6;", EditRefusal::kNone},
      {"1,1;2,1;3,1;4,1;5,1;6,1;7,1;8,1;", EditRefusal::kNone},  // eight fit the builder
      {"1,1;2,1;3,1;4,1;5,1;6,1;7,1;8,1;9,1;", EditRefusal::kTooManyPairs},
      {";;;;;;;;;", EditRefusal::kTooManyPairs},  // the pairs are counted by their semicolons
      {"85,1;", EditRefusal::kUnknownSubgroup},
      {"10,5;-3,1;", EditRefusal::kUnknownSubgroup},
      {"10,6;;", EditRefusal::kNone},
      {"abc", EditRefusal::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckEditable(c.groups), c.refusal) << "groups \"" << c.groups << "\"";
  }
}

}  // namespace
}  // namespace solvexa
