// The editor tests write their keys as key scripts do but read them with a list of their own
// (they link no key-script reader): every name on that list, and the other forms it reads, must
// give the keys the key-script reader gives.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input_key_script.h"
#include "program/key_script.h"

namespace qv {
namespace {

// The script as the key-script reader reads it, in the editor tests' events.
std::vector<test::FakeEvent> ReaderEvents(const std::string& script) {
  std::vector<test::FakeEvent> events;
  ScriptCursor cursor;
  ScriptError error;
  while (std::optional<ScriptEvent> e = NextScriptEvent(script, cursor, &error)) {
    EXPECT_NE(e->kind, ScriptEvent::Kind::Dump) << script;
    events.push_back({e->key, e->kind == ScriptEvent::Kind::Break});
  }
  EXPECT_EQ(cursor.pos, script.size()) << error.Message();
  return events;
}

void ExpectSameEvents(const std::string& script) {
  const std::vector<test::FakeEvent> reader = ReaderEvents(script);
  const std::vector<test::FakeEvent> editorTests = test::KeyEvents(script);
  ASSERT_EQ(editorTests.size(), reader.size()) << script;
  for (std::size_t i = 0; i < reader.size(); ++i) {
    EXPECT_EQ(editorTests[i].isBreak, reader[i].isBreak) << script << " event " << i;
    if (!reader[i].isBreak) {
      EXPECT_EQ(editorTests[i].key, reader[i].key) << script << " event " << i;
    }
  }
}

TEST(EditorKeyNames, EveryNameTheEditorTestsKnowIsTheKeyScriptsKey) {
  ASSERT_GT(test::KeyNames().size(), 100u);
  for (const auto& [name, event] : test::KeyNames()) ExpectSameEvents("{" + name + "}");
}

TEST(EditorKeyNames, CodesCharactersAndTheLiteralBraceReadAlike) {
  for (const char* script : {"{Code 0}", "{Code 7}", "{Code 130}", "{Code 255}", "{{", "a\n", "\t",
                             "x9 ~}", "ab{Left}{Code 248}\n"}) {
    ExpectSameEvents(script);
  }
}

}  // namespace
}  // namespace qv
