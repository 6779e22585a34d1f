#pragma once
// A font as the font table keeps it, and the maker of fonts by name. The game
// shell's bitmap font (Font) implements TableFont, and the game shell's game
// class implements FontFactory by building a Font from its chunked file.

class TableFont {
public:
    virtual ~TableFont() = default;
    // Re-applies the shared 2D screen view after the device is restored.
    virtual void RestoreDeviceView() = 0;
};

class FontFactory {
public:
    // A new font built from the named file (the table owns it), or null.
    virtual TableFont* MakeFont(const char* name) = 0;

protected:
    ~FontFactory() = default;
};
