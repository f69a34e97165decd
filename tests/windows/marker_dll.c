// A DLL that only tells that it was loaded: when a process attaches it, it
// creates an empty file named after its own full path with ".loaded" added.
// Planted under the name of a DLL the uninstaller uses, it shows whether the
// loader took the planted file. It imports from ntdll alone, which every
// process has loaded before anything else, so it loads under any name,
// kernel32's included, and exports nothing.
#include <windows.h>
#include <winternl.h>

static const wchar_t kSuffix[] = L".loaded";
// The pseudo handle of the calling process, as kernel32's GetCurrentProcess gives it.
static const HANDLE kThisProcess = (HANDLE)(LONG_PTR)-1;

// The loader's record of this module: it is on the list before its entry point runs.
static const UNICODE_STRING* OwnPath(HINSTANCE self) {
  PROCESS_BASIC_INFORMATION process;
  if (!NT_SUCCESS(NtQueryInformationProcess(kThisProcess, ProcessBasicInformation, &process, sizeof process,
                                            NULL)))
    return NULL;
  LIST_ENTRY* list = &process.PebBaseAddress->Ldr->InMemoryOrderModuleList;
  for (LIST_ENTRY* link = list->Flink; link != list; link = link->Flink) {
    LDR_DATA_TABLE_ENTRY* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    if (entry->DllBase == self) return &entry->FullDllName;
  }
  return NULL;
}

static void WriteMarker(HINSTANCE self) {
  const UNICODE_STRING* path = OwnPath(self);
  static wchar_t name[1024] = L"\\??\\";
  const size_t prefix = 4, length = path ? path->Length / sizeof(wchar_t) : 0;
  if (!path || prefix + length + sizeof kSuffix / sizeof(wchar_t) > sizeof name / sizeof(wchar_t)) return;
  for (size_t i = 0; i < length; ++i) name[prefix + i] = path->Buffer[i];
  for (size_t i = 0; i < sizeof kSuffix / sizeof(wchar_t); ++i) name[prefix + length + i] = kSuffix[i];

  UNICODE_STRING nt;
  RtlInitUnicodeString(&nt, name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &nt, OBJ_CASE_INSENSITIVE, NULL, NULL);
  IO_STATUS_BLOCK status;
  HANDLE file;
  if (NT_SUCCESS(NtCreateFile(&file, GENERIC_WRITE | SYNCHRONIZE, &attributes, &status, NULL, FILE_ATTRIBUTE_NORMAL,
                              0, FILE_OVERWRITE_IF, FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0)))
    NtClose(file);
}

BOOL WINAPI MarkerEntry(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) WriteMarker(self);
  return TRUE;
}
