// The ternary map's liquid-liquid overlay without a window: water, ethanol
// and benzene at 298.15 K give the binodal from the water-benzene edge to
// the plait point in the map's corner order, its tie-line table, and under
// the mouse the two liquids of the tie line through the point.
#include "ui/diagrams/liquid_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/mixture.h"
#include "model/parameter_tables.h"
#include "ui/diagrams/diagram_logic.h"

namespace solvexa {
namespace {

const DiagramComponent kWater{"water", "17,1;", ComponentSource::kDatabase};
const DiagramComponent kEthanol{"ethanol", "1,1;2,1;15,1;", ComponentSource::kDatabase};
const DiagramComponent kBenzene{"benzene", "10,6;", ComponentSource::kDatabase};
const DiagramComponent kAcetone{"acetone", "1,1;19,1;", ComponentSource::kDatabase};

class LiquidOverlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
  void SetUp() override {
    for (const DiagramComponent& c : {kWater, kEthanol, kBenzene, kAcetone}) {
      ASSERT_EQ(store_.AddComponent(c.name, c.groups), StoreStatus::kOk);
    }
  }
  static DiagramInput Map(const std::vector<DiagramComponent>& components) {
    DiagramInput input;
    input.view = DiagramView::kTernaryMap;
    input.temperatureText = "298.15";
    input.pointsText = "21";
    for (std::size_t r = 0; r < components.size(); ++r) {
      input.rows[r].component = components[r];
      input.rows[r].fractionText = "1";
      input.rows[r].varied = true;
    }
    return input;
  }
  ComponentStore store_;
};

TEST_F(LiquidOverlayTest, BinodalTieLinesAndPlaitPointInCornerOrder) {
  // Ethanol in the top corner: the map's corners are ethanol, water, benzene.
  const DiagramInput input = Map({kEthanol, kWater, kBenzene});
  const DiagramOutcome o = DrawDiagram(input, store_, {});
  ASSERT_TRUE(o.error.empty()) << o.error;
  ASSERT_TRUE(o.liquids);
  const plot::TernaryOverlay& d = o.liquids->drawn;
  ASSERT_EQ(d.regions.size(), 1u);
  ASSERT_EQ(d.plaits.size(), 1u);

  // The same binodal from the core, in the matrix's order.
  const GroupCountMatrix matrix =
      MatrixOfGroupTexts(std::vector<std::string>{kEthanol.groups, kWater.groups, kBenzene.groups})
          .matrix;
  const TernaryBinodal core = TraceTernaryBinodal(matrix, 298.15);
  ASSERT_EQ(core.branches.size(), 1u);
  const BinodalBranch& b = core.branches[0];
  // The region starts at the edge's first liquid (no ethanol) and closes
  // through the plait point.
  EXPECT_EQ(d.regions[0].front()[0], 0.0);
  EXPECT_EQ(d.regions[0].front()[1], b.tieLines.front().first[1]);
  EXPECT_EQ(d.regions[0][b.tieLines.size()][0], (*b.plait)[0]);
  EXPECT_EQ(d.regions[0].size(), 2 * b.tieLines.size() + 1);
  EXPECT_EQ(d.plaits[0][2], (*b.plait)[2]);

  // The tie-line table: its rows, then the plait point, with the map's
  // constant columns.
  ASSERT_EQ(o.tieLines.header, (std::vector<std::string>{"x1_L1", "x2_L1", "x3_L1", "x1_L2",
                                                         "x2_L2", "x3_L2", "point"}));
  EXPECT_EQ(o.tieLines.rows.size(), d.tieLines.size() + 1);
  EXPECT_EQ(o.tieLines.rows.back().back(), "plait");
  EXPECT_EQ(o.tieLines.constants, o.data.constants);
  const std::string csv = CsvText(o.tieLines);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "x1_L1,x2_L1,x3_L1,x1_L2,x2_L2,x3_L2,point,T (K),parameter set");

  // Under the mouse inside the region, the two liquids of its tie line;
  // outside, none.
  const std::array<double, 3> inside{0.1, 0.45, 0.45};
  const std::string text = TernaryReadOut(input, store_, inside, &*o.liquids);
  ASSERT_NE(text.find("two liquids: ("), std::string::npos) << text;
  EXPECT_EQ(text.find("RT"), std::string::npos);  // not the values of the unstable liquid
  std::vector<double> feed{0.1, 0.45, 0.45};
  const TwoLiquidOutcome split = SplitLiquid(matrix, feed, 298.15);
  ASSERT_TRUE(split.liquids);
  char expected[64];
  // Corner order ethanol, water, benzene; the liquids of the matrix alike.
  std::snprintf(expected, sizeof expected, "(%.3f, %.3f, %.3f) and (%.3f", split.liquids->xFirst[0],
                split.liquids->xFirst[1], split.liquids->xFirst[2], split.liquids->xSecond[0]);
  EXPECT_NE(text.find(expected), std::string::npos) << text << " / " << expected;
  const std::string outside = TernaryReadOut(input, store_, {0.8, 0.1, 0.1}, &*o.liquids);
  EXPECT_EQ(outside.find("two liquids"), std::string::npos);
  EXPECT_NE(outside.find("RT"), std::string::npos);
  EXPECT_FALSE(outside.empty());
}

TEST_F(LiquidOverlayTest, NoOverlayWhereNothingSplits) {
  const DiagramOutcome o = DrawDiagram(Map({kEthanol, kWater, kAcetone}), store_, {});
  ASSERT_TRUE(o.error.empty()) << o.error;
  EXPECT_FALSE(o.liquids);
  EXPECT_TRUE(o.tieLines.header.empty());
}

}  // namespace
}  // namespace solvexa
