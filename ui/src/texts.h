#pragma once
// Every text of the window, in one place. Two kinds:
// - the window's own captions, messages and the list's starting text: shown
//   exactly as they are, in every language (kTexts below);
// - the texts this program adds (the questions before a change is lost):
//   they go through Qt's translation system, English in the code and Chinese
//   in ui/translations/tavrolin_ui_zh_CN.ts. To add one: a function below,
//   then `cmake --build build --target update_translations` and its
//   translation in the .ts file (the test suite fails until it has one).

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <string_view>

namespace tavrolin::ui::texts {

// Captions, in the window's declaration order.
inline constexpr std::string_view kWindowCaption = "Tavrolin";
inline constexpr std::string_view kButton1 = "转为北京时间";
inline constexpr std::string_view kLabel1 = "现在北京时间";
inline constexpr std::string_view kUnixTime = "UnixTime";     // Label2, Label4, Label6
inline constexpr std::string_view kBeijingTime = "北京时间";  // Label3, Label5
inline constexpr std::string_view kButton2 = "转unixtime";
inline constexpr std::string_view kButton3 = "转换为北京时间";
inline constexpr std::string_view kLabel7 = "北京时间格式：2010-02-22 15:00:00";
inline constexpr std::string_view kButton4 = "载入文件";
inline constexpr std::string_view kButton5 = "文件另存为";
inline constexpr std::string_view kButton6 = "清空列表";
inline constexpr std::string_view kLabel8 = "0";
inline constexpr std::string_view kLabel9 = "100";

// The list's starting text: twelve lines, each followed by CR LF.
inline constexpr std::string_view kMemoLines =
    "\r\n"
    "userful help:\r\n"
    "load text ways;\r\n"
    "1.paste your text in this zone or load from file.\r\n"
    "2.this tool is only convert before 10 chars.\r\n"
    "\r\n"
    "Examples for text:\r\n"
    "1234567890|abcbdklskd\r\n"
    "1234455566abcdklkslkdl\r\n"
    "。。。。。\r\n"
    "\r\n"
    " \r\n";

// The messages at the end of the list commands, and their captions.
inline constexpr std::string_view kConverted = "处理完毕";
inline constexpr std::string_view kConvertedCaption = "确认";
inline constexpr std::string_view kLoaded = "加载文件完毕";
inline constexpr std::string_view kSaved = "成功保存文件";
inline constexpr std::string_view kDoneCaption = "确定";

// The question before a changed list is closed or replaced by a load, and
// its three answers.
inline QString ListChangedQuestion() { return QCoreApplication::translate("TForm1", "The list has changed. Save it?"); }
inline QString CloseCaption() { return QCoreApplication::translate("TForm1", "Close"); }
inline QString LoadCaption() { return QCoreApplication::translate("TForm1", "Load File"); }
inline QString SaveAnswer() { return QCoreApplication::translate("TForm1", "Save"); }
inline QString DontSaveAnswer() { return QCoreApplication::translate("TForm1", "Don't Save"); }
inline QString CancelAnswer() { return QCoreApplication::translate("TForm1", "Cancel"); }

// The box when another program cut or wrote over the loaded file (%1 its
// name): the list kept the lines still as loaded.
inline QString FileChangedQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "The file %1 was changed by another program. The list keeps the lines "
                                       "that are still as they were loaded; the lines after them were dropped. "
                                       "Load the file again?");
}
inline QString FileChangedCaption() { return QCoreApplication::translate("TForm1", "File Changed"); }
// The same box when the file was cut while the list followed it (%1 its
// name, %2 the lines kept from the copy of its last 8 MiB shown, %3 those
// that could not be kept).
inline QString FollowedFileCutQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "The file %1 was cut shorter while the list followed it. The list keeps its "
                                       "last %2 lines shown, from a copy of the last 8 MiB; the lines written to it "
                                       "from now on follow. Load the file again?");
}
inline QString FollowedFileCutLostQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "The file %1 was cut shorter while the list followed it. The list keeps its "
                                       "last %2 lines shown, from a copy of the last 8 MiB; %3 lines before them "
                                       "(or converted by 转换为北京时间) could not be kept and were dropped. The lines "
                                       "written to it from now on follow. Load the file again?");
}

// Below the message of a save that failed: the system's reason, in the
// user's language; `error` is the errno.
inline QString SaveFailureReason(int error, const QString& systemText) {
    const char* reason = nullptr;
    switch (error) {
    case ENOSPC: reason = QT_TRANSLATE_NOOP("TForm1", "The disk is full."); break;
    case EDQUOT: reason = QT_TRANSLATE_NOOP("TForm1", "The disk quota is used up."); break;
    case EROFS: reason = QT_TRANSLATE_NOOP("TForm1", "The file system is read-only."); break;
    case EACCES:
    case EPERM: reason = QT_TRANSLATE_NOOP("TForm1", "Permission denied."); break;
    case EIO: reason = QT_TRANSLATE_NOOP("TForm1", "The disk reported an input/output error."); break;
    case EFBIG: reason = QT_TRANSLATE_NOOP("TForm1", "The file would be larger than the system allows."); break;
    case ENOENT: reason = QT_TRANSLATE_NOOP("TForm1", "The folder does not exist."); break;
    case ENOTDIR: reason = QT_TRANSLATE_NOOP("TForm1", "A part of the name is not a folder."); break;
    case EISDIR: reason = QT_TRANSLATE_NOOP("TForm1", "The name is that of a folder."); break;
    case ENAMETOOLONG: reason = QT_TRANSLATE_NOOP("TForm1", "The name is too long."); break;
    case ENXIO: reason = QT_TRANSLATE_NOOP("TForm1", "No program is reading the FIFO."); break;
    default: return QCoreApplication::translate("TForm1", "Reason: %1").arg(systemText);
    }
    return QCoreApplication::translate("TForm1", reason);
}

// The boxes when an earlier run was ended (killed, or the power went) while
// it wrote a file in place: %1 the file, %2 where its old bytes were kept,
// %3 why they could not be put back.
inline QString RecoveredWrite() {
    return QCoreApplication::translate("TForm1",
                                       "The file %1 was left half written by a run that did not finish. Its old "
                                       "bytes have been put back, from %2.");
}
inline QString KeptWrite() {
    return QCoreApplication::translate("TForm1",
                                       "The file %1 was left half written by a run that did not finish. Its old "
                                       "bytes are kept in %2, and could not be put back: %3");
}
inline QString TargetNameTaken() { return QCoreApplication::translate("TForm1", "another file has its name now."); }
inline QString UnfinishedWriteCaption() { return QCoreApplication::translate("TForm1", "Unfinished Write"); }

// The question before the list is saved over the file it was loaded from,
// which another program changed since (%1 its name): what would be lost.
inline QString LoadedFileGrewQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "Another program has added %2 bytes to the file %1 since it was loaded. "
                                       "Saving the list over it drops them. Save anyway?");
}
inline QString LoadedFileChangedQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "Another program has written over the file %1 since it was loaded (it now "
                                       "holds %2 bytes). Saving the list over it drops what that program wrote. "
                                       "Save anyway?");
}
inline QString LoadedFileReplacedQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "The file %1 is no longer the file that was loaded: another file of %2 bytes "
                                       "has its name now. Saving the list replaces that file. Save anyway?");
}
inline QString LoadedFileNowALinkQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "The name %1 is now a symbolic link to %2, which is not the file that was "
                                       "loaded. Saving the list writes over %2. Save anyway?");
}
// Saving over the compressed file the list was loaded from: %1 its name, %2 its format.
inline QString SaveOverCompressedQuestion() {
    return QCoreApplication::translate("TForm1",
                                       "The file %1 is the %2 file the list was loaded from. Saving the list over it "
                                       "writes plain text in its place, which is no longer %2. Save anyway?");
}
inline QString SaveCaption() { return QCoreApplication::translate("TForm1", "Save File"); }

// The list's context menu: which digits 转换为北京时间 takes for a Unix time.
inline QString StampsMenu() { return QCoreApplication::translate("TForm1", "Time Stamps"); }
inline QString StampsHead10() { return QCoreApplication::translate("TForm1", "First ten bytes of a line (default)"); }
inline QString StampsHead() {
    return QCoreApplication::translate("TForm1", "At the line's start: 10/13/16/19 digits (seconds to nanoseconds)");
}
inline QString StampsAny(int fromYear, int toYear) {
    return QCoreApplication::translate("TForm1", "Anywhere in the line, standing alone (years %1-%2)")
        .arg(fromYear)
        .arg(toYear);
}
// Label9 while a filter is on: %1 lines shown, %2 in the list.
inline QString FilteredCount() { return QCoreApplication::translate("TForm1", "%1 of %2"); }
inline QString StampsAnnotate() {
    return QCoreApplication::translate("TForm1", "Keep the number and add the time after it");
}

}  // namespace tavrolin::ui::texts
