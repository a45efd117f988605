#include "app/capture_state.h"

std::wstring CaptureFolder;
std::wstring Dir;
ui::TRect CaptureRect;
std::int32_t CaptureCount = 0;
