// The load dialog's recent files: choosing one puts it in the dialog, ready to open.

#include "qtkit/dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

TEST(RecentFiles, ChoosingOneSelectsItInTheLoadDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("first.hex");
    // The second file sits in its own folder, so choosing it must also move the dialog there.
    QDir().mkpath(dir.filePath("sub"));
    const QString second = dir.filePath("sub/second.bin");
    for (const QString& name : {first, second}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QFileDialog dialog;
    qtkit::AddRecentFiles(dialog, {first, second});
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("recentFiles"));
    ASSERT_NE(list, nullptr);
    // Row 0 is the empty entry, so row 2 is the second file given.
    ASSERT_EQ(list->count(), 3);  // nothing chosen, then the files, newest first
    EXPECT_TRUE(list->itemText(1).startsWith("first.hex"));
    list->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it itself.
    emit list->activated(2);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{second});
    // Canonical paths keep a symlinked temporary folder from failing the comparison.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.filePath("sub")).canonicalPath());

    QFileDialog plain;
    // With no recent files, no combo box is added.
    qtkit::AddRecentFiles(plain, {});
    EXPECT_EQ(plain.findChild<QComboBox*>(QStringLiteral("recentFiles")), nullptr);
}

}  // namespace
