/*
 * Follows one MainFormChoice through creating, running and destroying forms; the steps share that
 * object, so their order matters.
 */
#include "hayamiru/ui/main_form.h"

#include <gtest/gtest.h>

#include "support/fake_file_access.h"
#include "support/fake_toolkit.h"

namespace hayamiru::tests {
namespace {

TEST(MainFormChoice, FirstFormMadeUntilRunNamesOneAndNoneOnceItIsGone) {
  // The forms are declared last and so destroyed first, before the application and log they were
  // given.
  FakeFileAccess files;
  FakeApplication app{files};
  CallLog log;
  FakeForm first({}, app, log);
  FakeForm second({}, app, log);
  FakeForm third({}, app, log);

  ui::MainFormChoice choice;
  EXPECT_EQ(choice.get(), nullptr);
  choice.formCreated(first);
  choice.formCreated(second);
  EXPECT_EQ(choice.get(), &first);
  EXPECT_TRUE(choice.is(first));
  EXPECT_FALSE(choice.is(second));

  choice.runWith(second);
  EXPECT_EQ(choice.get(), &second);
  choice.formDestroyed(first);  // not the main one: no change
  EXPECT_EQ(choice.get(), &second);
  choice.formDestroyed(second);
  EXPECT_EQ(choice.get(), nullptr);
  EXPECT_FALSE(choice.is(second));

  // An empty choice takes the next form created, just as it did at the start.
  choice.formCreated(third);
  EXPECT_EQ(choice.get(), &third);
}

}  // namespace
}  // namespace hayamiru::tests
