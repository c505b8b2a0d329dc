// What the desktop opens files with, as GLib (the lookup behind `gio open` and `gio mime`) finds
// it: for each file given, one line "content-type default-desktop-id" ("-" without a default).
// The XDG variables of the environment say whose folders are read.
//
//     DesktopDefaults FILE...
#include <gio/gio.h>

#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        GFile* file = g_file_new_for_path(argv[i]);
        GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                            nullptr, nullptr);
        const char* type = info ? g_file_info_get_content_type(info) : nullptr;
        GAppInfo* app = type ? g_app_info_get_default_for_type(type, FALSE) : nullptr;
        std::printf("%s %s\n", type ? type : "?", app ? g_app_info_get_id(app) : "-");
        if (app) g_object_unref(app);
        if (info) g_object_unref(info);
        g_object_unref(file);
    }
    return 0;
}
