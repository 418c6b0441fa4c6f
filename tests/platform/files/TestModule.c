/* The shared object the module tests load. */
#include <stdint.h>

__attribute__((visibility("default"))) int TwlTestModuleAnswer(void) { return 42; }

/* A window procedure of the module, for a window that outlives the
   module's FreeLibrary: it counts the messages it gets and answers 0, and
   1 to WM_NCCREATE (0x81) so that the window is made. */
static int g_Messages = 0;

__attribute__((visibility("default"))) intptr_t TwlTestModuleWindowProc(void* window, unsigned message,
                                                                        uintptr_t wParam, intptr_t lParam) {
  (void)window;
  (void)wParam;
  (void)lParam;
  ++g_Messages;
  return message == 0x81 ? 1 : 0;
}

__attribute__((visibility("default"))) int TwlTestModuleMessages(void) { return g_Messages; }
