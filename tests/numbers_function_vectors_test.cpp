// Sine, cosine, tangent and the power function against results worked out at high precision
// (tools/gen_function_vectors.py): every step but the three free-last-bit primitives is exact
// there, so each result must be one the vector lists; with the software arithmetic, whose
// primitives are correctly rounded, it must be the first. The count of other results shows how
// often the host's x87 (allowed its last bit) changes a function's result.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/numbers/extended.h"
#include "console/numbers/functions.h"
#include "console/run_error.h"
#include "numbers_soft_tally.h"

namespace qv {
namespace {

using tally::Hex;

bool ParseExtended(const std::string& text, Extended& out) {
  unsigned se = 0;
  std::uint64_t sig = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4x:%16" SCNx64 "%n", &se, &sig, &used) != 2) return false;
  if (used != static_cast<int>(text.size()) || se > 0xffff) return false;
  out = Extended::FromBits(static_cast<std::uint16_t>(se), sig);
  return true;
}

struct Vector {
  int line = 0;
  std::string function;
  Extended x, y;
  std::vector<Extended> results;
};

std::vector<Vector> LoadVectors() {
  std::ifstream in(QV_TEST_DATA_DIR "/function_vectors.txt");
  std::vector<Vector> vectors;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    Vector v;
    v.line = line;
    fields >> v.function;
    const int operands = v.function == "pow" ? 2 : 1;
    std::string word;
    for (int i = 0; fields >> word; ++i) {
      Extended e;
      if (!ParseExtended(word, e)) {
        ADD_FAILURE() << "line " << line << ": not an Extended: " << word;
        return {};
      }
      if (i == 0) {
        v.x = e;
      } else if (i == 1 && operands == 2) {
        v.y = e;
      } else {
        v.results.push_back(e);
      }
    }
    if (v.results.empty()) {
      ADD_FAILURE() << "line " << line << ": no result";
      return {};
    }
    vectors.push_back(v);
  }
  return vectors;
}

TEST(FunctionVectors, EveryResultIsOneTheLastBitAllowanceGives) {
  const std::vector<Vector> vectors = LoadVectors();
  ASSERT_FALSE(HasFailure());
  struct Count {
    long total = 0;
    long nearest = 0;  // the result of correctly rounded primitives
  };
  Count sine, cosine, tangent, power;
  for (const Vector& v : vectors) {
    Extended got;
    Count* count = nullptr;
    try {
      if (v.function == "sin") {
        got = Sine(v.x);
        count = &sine;
      } else if (v.function == "cos") {
        got = Cosine(v.x);
        count = &cosine;
      } else if (v.function == "tan") {
        got = Tangent(v.x);
        count = &tangent;
      } else if (v.function == "pow") {
        got = Power(v.x, v.y);
        count = &power;
      } else {
        FAIL() << "line " << v.line << ": unknown function " << v.function;
      }
    } catch (const RunError& e) {
      ADD_FAILURE() << "line " << v.line << ": " << v.function << " raised error " << e.Number();
      continue;
    }
    ++count->total;
    if (SameBits(got, v.results[0])) {
      ++count->nearest;
      continue;
    }
#if QV_BACKEND_SOFT
    ADD_FAILURE() << "line " << v.line << ": " << v.function << " " << Hex(v.x) << " "
                  << (v.function == "pow" ? Hex(v.y) : "") << " gave " << Hex(got)
                  << ", not the result of correctly rounded primitives " << Hex(v.results[0]);
#endif
    bool listed = false;
    for (const Extended& r : v.results) listed = listed || SameBits(got, r);
    EXPECT_TRUE(listed) << "line " << v.line << ": " << v.function << " " << Hex(v.x) << " "
                        << (v.function == "pow" ? Hex(v.y) : "") << " gave " << Hex(got)
                        << ", want " << Hex(v.results[0]);
  }
  std::printf(
      "sin %ld (%ld as with correctly rounded primitives), cos %ld (%ld), tan %ld (%ld), "
      "pow %ld (%ld)\n",
      sine.total, sine.nearest, cosine.total, cosine.nearest, tangent.total, tangent.nearest,
      power.total, power.nearest);
  // The file must hold its vectors: an empty or cut one would test nothing.
  EXPECT_GE(sine.total, 1000);
  EXPECT_GE(cosine.total, 1000);
  EXPECT_GE(tangent.total, 1000);
  EXPECT_GE(power.total, 1000);
}

}  // namespace
}  // namespace qv
