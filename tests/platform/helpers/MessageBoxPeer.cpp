// Shows one message box and says when it returned: MessageBoxPeer CAPTION TEXT
#include <cstdio>

#include "platform/Application.h"
#include "platform/MessageBox.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    platform::SetProgramArguments(argc, argv);
    platform::ShowMessageBox(argv[1], argv[2], platform::MessageBoxIcon::Error);
    std::printf("returned\n");
    platform::ShutdownGuiApplication();
    return 0;
}
