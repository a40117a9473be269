#pragma once
// A click on a button of a sub-window's title bar, where its style draws it.
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <gtest/gtest.h>

namespace pivora::testsupport {

inline void clickTitleBar(QMdiSubWindow* sub, QStyle::SubControl control) {
  QStyleOptionTitleBar option;
  option.initFrom(sub);
  option.titleBarFlags = sub->windowFlags();
  option.titleBarState = sub->windowState();
  option.subControls = QStyle::SC_All;
  option.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
  const QRect button = sub->style()->subControlRect(QStyle::CC_TitleBar, &option, control, sub);
  ASSERT_FALSE(button.isEmpty());
  // The title bar knows the button under the pointer from its moves: come
  // from elsewhere, as a pointer that stood still sends none.
  QTest::mouseMove(sub, QPoint(sub->width() / 2, sub->height() / 2));
  QTest::mouseMove(sub, button.center());
  QTest::mouseClick(sub, Qt::LeftButton, {}, button.center());
  QCoreApplication::processEvents();
}

}  // namespace pivora::testsupport
