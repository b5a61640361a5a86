// The first template fill after a program start draws the identifier
// 1031860202: the pseudo-random generator starts at 0 in every process.

#include <gtest/gtest.h>

#include "generator_fixture.h"

namespace quillmar::codegen {
namespace {

TEST(FirstIdentifier, AfterAFreshStart) {
  testing::ProgramFolder folder;
  const auto gen = folder.generator({testing::table("T", {testing::field("A", "int")})});
  EXPECT_EQ(gen->ProcessTemplateText("{{__RB_OBJID__}}", 0), "1031860202\r\n");
  EXPECT_EQ(gen->ProcessTemplateText("{{__rb_objid__}}", 0), "1272670318\r\n");
}

}  // namespace
}  // namespace quillmar::codegen
