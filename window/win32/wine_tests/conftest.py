from pesan_e2e.wine import pesan_exe_file, wine_prefix, wine_settings, windows_program  # noqa: F401
