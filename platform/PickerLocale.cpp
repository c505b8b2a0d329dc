#include "platform/PickerLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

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
    // which cuts the Chinese types and dates: those columns follow their texts (and their
    // headers), and the name takes the rest. After the model, which lays the columns out anew.
    if (auto* tree = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

}  // namespace platform
