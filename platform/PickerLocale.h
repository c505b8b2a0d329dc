#pragma once

class QFileDialog;

namespace platform {

// Gives Qt's file dialog the program's Chinese: the dialog's locale, and its list's sizes, folder
// type and dates in that locale (Qt writes those in the system's locale, and its translations
// leave the folder type in English). UI thread; before the dialog shows.
void UseChineseInPicker(QFileDialog& dialog);

}  // namespace platform
