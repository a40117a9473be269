// The trial window's Setup page keeps what the user typed across page
// switches until Save, and Return in one of its fields presses Save.
#include "ui/trialwin_frame_fixture.h"

#include "trial/prosthesisrecord.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;

class SetupPageEdits : public TrialWindowInFrame {};

TEST_F(SetupPageEdits, EditsSurviveAPageSwitchAndSaveStoresThem) {
  cWin* w = opened(trialFile("walk.PVB"));
  ASSERT_NE(w, nullptr);
  clickTab(w, 2);
  ASSERT_EQ(w->APfld1()->text().toStdString(), "Toe");
  clickTab(w, 0);
  ASSERT_EQ(w->modePanel()->currentIndex(), 0);
  typeInto(w->cHtFld(), "42");
  typeInto(w->capfld(), "3");
  QTest::mouseClick(w->includebox(), Qt::LeftButton, {}, QPoint(8, w->includebox()->height() / 2));
  ASSERT_TRUE(w->includebox()->isChecked());
  w->footpop()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  ASSERT_EQ(w->footpop()->currentIndex(), 2);
  w->levelpop()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  ASSERT_EQ(w->levelpop()->currentIndex(), 1);

  // Walking and back: the level reached the trial as it was chosen (the
  // Walking page names the transfemoral peaks), the numbers wait for Save.
  clickTab(w, 2);
  EXPECT_EQ(w->APfld1()->text().toStdString(), "Extension");
  EXPECT_EQ(w->trialData().amplevel, 1);
  EXPECT_EQ(w->trialData().sensorHt, 30);
  clickTab(w, 1);
  clickTab(w, 0);
  EXPECT_EQ(w->cHtFld()->text().toStdString(), "42");
  EXPECT_EQ(w->capfld()->text().toStdString(), "3");
  EXPECT_TRUE(w->includebox()->isChecked());
  EXPECT_EQ(w->footpop()->currentIndex(), 2);
  EXPECT_EQ(w->levelpop()->currentIndex(), 1);

  const std::string path = folder_.file("walk.PVB");
  ui_.saveAnswers = {path};
  QTest::mouseClick(w->PushButton1(), Qt::LeftButton);
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_EQ(back.sensorHt, 42);
  EXPECT_EQ(back.pyrAPOffset, 3);
  EXPECT_EQ(back.amplevel, 1);
  EXPECT_EQ(back.FLAGstring, "i");
  ProsthesisForm form;
  prosthesisrecord::decode(prosthesisrecord::of(back), form);
  EXPECT_EQ(form.foot, 2);
  // Saved: the page shows the saved trial and a page switch keeps it.
  clickTab(w, 2);
  EXPECT_EQ(w->APfld1()->text().toStdString(), "Extension");
  clickTab(w, 0);
  EXPECT_EQ(w->cHtFld()->text().toStdString(), "42");
  EXPECT_FALSE(w->needsSaving());
}

TEST_F(SetupPageEdits, ReturnInAFieldPressesSave) {
  cWin* w = opened(trialFile("walk.PVB"));
  ASSERT_NE(w, nullptr);
  clickTab(w, 0);
  QTest::mouseClick(w->includebox(), Qt::LeftButton, {}, QPoint(8, w->includebox()->height() / 2));
  int dialogs = 0;
  for (QLineEdit* field : {w->idfld(), w->cHtFld(), w->capfld(), w->cLRFld(), w->footnote(), w->kneenote(),
                           w->suspensionNote()}) {
    SCOPED_TRACE(field->objectName().toStdString());
    if (!field->isEnabled()) continue;  // the knee's note waits for a transfemoral level
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(ui_.count("save"), ++dialogs);  // Save asks where, the dialog is cancelled
  }
  EXPECT_GE(dialogs, 6);
  // The typed height goes with a Return into the file.
  const std::string path = folder_.file("walk.PVB");
  ui_.saveAnswers = {path};
  typeInto(w->cHtFld(), "37");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_EQ(back.sensorHt, 37);
}

}  // namespace
}  // namespace pivora
