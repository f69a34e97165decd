// The element and attribute names of the install description, code page 936:
// what TInstallDescription reads, and what writers of descriptions (desctool's
// tests, the benchmarks) write.
#pragma once

namespace engine {

namespace names {

// Writers name the root Install; readers take whatever the root is.
inline constexpr char kRoot[] = "Install";

inline constexpr char kPrdInfo[] = "PrdInfo";
inline constexpr char kPrdNm[] = "PrdNm";
inline constexpr char kPrdCode[] = "PrdCode";
inline constexpr char kPrdFold[] = "PrdFold";
inline constexpr char kStartFold[] = "StartFold";
inline constexpr char kFoldList[] = "FoldList";
inline constexpr char kFileList[] = "FileList";
inline constexpr char kDesktop[] = "Desktop";
inline constexpr char kUnInstallOper[] = "UnInstallOper";
// Writers name every record Rec; readers take every child of a list.
inline constexpr char kRecord[] = "Rec";

inline constexpr char kInstallFolderRoot[] = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";  // 安装文件夹
inline constexpr char kSystemFolderRoot[] = "\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0";   // 系统文件夹
inline constexpr char kStartMenuRoot[] = "\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5";              // 开始菜单

inline constexpr char kTag[] = "Tag";
inline constexpr char kType[] = "Type";
inline constexpr char kFileName[] = "FileName";
inline constexpr char kNewName[] = "NewName";
inline constexpr char kNumber[] = "Number";

}  // namespace names

}  // namespace engine
