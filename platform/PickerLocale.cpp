#include "platform/PickerLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace platform {
namespace {

// The columns of Qt's file system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

QLocale Chinese() { return QLocale(QLocale::Chinese, QLocale::China); }

// The dialog's model with the texts of those columns written again in Chinese. Everything else,
// sorting included, is the file system model's own.
class ChineseFileModel final : public QIdentityProxyModel {
public:
    explicit ChineseFileModel(QObject* parent) : QIdentityProxyModel(parent) {}

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const int column = index.column();
        if (!files || role != Qt::DisplayRole || (column != kSizeColumn && column != kTypeColumn && column != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        switch (column) {
            case kSizeColumn:
                return folder ? QString() : Chinese().formattedDataSize(files->size(source));
            case kTypeColumn:
                return folder ? QStringLiteral("文件夹") : QIdentityProxyModel::data(index, role);
            default: {
                const QDateTime modified = files->lastModified(source);
                return modified.isValid() ? Chinese().toString(modified, QLocale::ShortFormat) : QString();
            }
        }
    }
};

}  // namespace

void UseChineseInPicker(QFileDialog& dialog) {
    dialog.setLocale(Chinese());
    dialog.setProxyModel(new ChineseFileModel(&dialog));
    // Qt gives the size, type and date columns the width of short Latin samples ("128.88 GB"),
    // which cuts the Chinese types and dates. Sizing them to their contents would measure only
    // the first thousand entries of a folder (a bigger size further down is cut) and take the
    // columns from the user's hands: they stay columns the user can drag, as wide as their widest
    // text can be (sizes and dates have a widest form; the types are measured as each folder is
    // listed), and the name takes the rest. After the model, which lays the columns out anew.
    auto* tree = dialog.findChild<QTreeView*>();
    if (!tree) return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    const auto fit = [tree, header](int column, const QStringList& widest) {
        // The item's text margins as the style lays an item out, and a little air.
        const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + 8;
        int width = header->sectionSizeHint(column);
        for (const QString& text : widest) width = std::max(width, tree->fontMetrics().horizontalAdvance(text) + margins);
        header->resizeSection(column, width);
    };
    QStringList sizes;
    for (int unit = 0; unit <= 6 * 10; unit += 10) sizes << Chinese().formattedDataSize((qint64(1) << unit) * 1024 - 1);
    fit(kSizeColumn, sizes);
    const QDateTime latestDigits(QDate(2000, 12, 28), QTime(23, 58, 58));
    fit(kDateColumn, {Chinese().toString(latestDigits, QLocale::ShortFormat)});
    const auto fitTypes = [tree, header] {
        // What the view would size the column to, only ever wider: a folder listed later must not
        // undo the width the user dragged it to.
        const int needed = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(kTypeColumn);
        if (needed > header->sectionSize(kTypeColumn)) header->resizeSection(kTypeColumn, needed);
    };
    fitTypes();
    if (auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel()))
        QObject::connect(files, &QFileSystemModel::directoryLoaded, tree, fitTypes);
}

}  // namespace platform
