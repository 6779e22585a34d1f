/*
 * Holds the action names in four languages and reads them back as string resources.
 * RegisterInputStringResources enters every table row under one id per action, once for each
 * language. LoadActionName picks the language from the registry and has LoadStringForLanguage
 * find, bound and convert the text, so a lookup that finds nothing ends in an empty name.
 */
#include "App/Input/ActionNames.h"

#include <cstring>

#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/Win32.h"

namespace {

// The columns are filled by position, so a new language needs its own field, a text in each row
// and a RegisterStringResource call.
struct ActionNameRow {
    const char* english;
    const char* german;
    const char* spanish;
    const char* french;
};

// Strings 102 to 130.
const ActionNameRow kActionNames[kActionNameCount] = {
    {"Look Up/Down", "Hoch/Runter schauen", "Mirar Arriba/Abajo", "Regarder en haut/bas"},
    {"Look Left/Right", "Links/Rechts schauen", "Mirar a la derecha/izquierda", "Regarder à gauche/droite"},
    {"Primary Fire", "Primärfeuer", "Fuego principal", "Arme principale"},
    {"Secondary Fire", "Sekundärfeuer", "Fuego secundario", "Arme secondaire"},
    {"Weapon Zoom", "Waffen-Zoom", "Zoom del arma", "Zoom arme"},
    {"Move Forward", "Vorwärts\"", "Avanzar", "Avancer"},
    {"Move Backward", "Rückwärts", "Retroceder", "Reculer"},
    {"Move Left", "Links", "Ir a la izquierda", "Aller à gauche"},
    {"Move Right", "Rechts", "Ir a la derecha", "Aller à droite"},
    {"Look Left", "Links schauen", "Mirar hacia la izquierda", "Regarder à gauche"},
    {"Look Right", "Rechts schauen", "Mirar hacia la derecha", "Regarder à droite"},
    {"Look Up", "Hoch schauen", "Mirar hacia arriba", "Regarder en haut"},
    {"Look Down", "Runter schauen", "Mirar hacia abajo", "Regarder en bas"},
    {"Look Center", "Blick zentrieren", "Mirar al centro", "Centrer vue"},
    {"Duck Modifier", "Ducken/Aufrichten", "Modificador de esquivar", "Modif. s'accroupir"},
    {"Jump", "Springen", "Saltar", "Sauter"},
    {"Use/Climb", "Benutzen/Klettern", "Utilizar/Trepar", "Utiliser/grimper"},
    {"Cycle Weapons Forward", "Nächste Waffe", "Moverse por las armas hacia adelante", "Arme suivante"},
    {"Cycle Weapons Backward", "Vorherige Waffe", "Moverse por las armas hacia atrás", "Arme précédente"},
    {"Select Melee Weapon", "Nahkampfwaffe auswählen", "Seleccionar arma de lucha", "Sélection arme de mêlée"},
    {"Select Bow Weapon", "Bogen auswählen", "Seleccionar arma de arco", "Sélection arc"},
    {"Select Basic Weapon", "Standardwaffe auswählen", "Seleccionar arma básica", "Sélection arme simple"},
    {"Select Thrown Weapon", "Granate auswählen", "Seleccionar arma arrojadiza", "Sélection arme de lancer"},
    {"Select Heavy Weapon", "Schwere Waffe auswählen", "Seleccionar arma pesada", "Sélection arme lourde"},
    {"Select Special Weapon", "Spezial-Waffe auswählen", "Seleccionar arma especial", "Sélection arme spéciale"},
    {"Pause", "Pause", "Pausa", "Pause"},
    {"Fly Mode", "Flug-Modus", "Modo Vuelo", "Mode survol"},
    {"Debug Screen", "Debug-Menü", "Pantalla de corrección de errores", "Ecran Debug"},
    {"Configure", "Konfiguration", "Configurar", "Configurer"},
};

} // namespace

int LoadStringForLanguage(HINSTANCE module, UINT id, char* buffer, int size, WORD language)
{
    if (!buffer || size < 2)
        return 0;
    // String tables are stored in blocks of 16 strings, and the blocks are numbered from 1. Id 102
    // is therefore in block 102 / 16 + 1 = 7, at place 102 % 16 = 6.
    HRSRC resource = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(int(id / 16 + 1)), language);
    if (!resource)
        return 0;
    HGLOBAL data = LoadResource(module, resource);
    const char16_t* block = data ? static_cast<const char16_t*>(LockResource(data)) : nullptr;
    if (!block)
        return 0;
    const size_t units = SizeofResource(module, resource) / sizeof(char16_t);
    // Skip the strings before this one, without leaving the resource.
    size_t at = 0;
    // Each string is a length unit followed by that many characters without a terminator, so a
    // step is 1 plus the length. The test on at comes before block[at] is read, which stops a
    // wrong length from leading past the end.
    for (UINT i = 0; i < id % 16 && at < units; ++i)
        at += 1 + size_t(block[at]);
    if (at >= units)
        return 0;
    size_t length = block[at];
    // A length that claims more than the resource holds is cut: with 20 units and at = 15, a
    // length of 9 becomes 4.
    if (length > units - at - 1)
        length = units - at - 1;
    if (length == 0)
        return 0;
    int n = length + 1 < size_t(size) ? int(length + 1) : size;
    // The source length is given explicitly, so the conversion adds no terminator and the next
    // line has to.
    WideCharToMultiByte(CP_THREAD_ACP, 0, block + at + 1, n - 1, buffer, size, nullptr, nullptr);
    buffer[n - 1] = '\0';
    return n;
}

WORD GetInputLanguageId()
{
    char text[MAX_PATH] = "";
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return LANG_ID_ENGLISH_US;
    DWORD type = 0, size = sizeof text;
    LONG result = RegQueryValueExA(key, "Language", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return LANG_ID_ENGLISH_US;
    // Registry text may be stored without its terminator. Six bytes of "German" get theirs at
    // text[6], and a value that fills the array loses its last byte to it.
    text[size < sizeof text ? size : sizeof text - 1] = '\0';
    static const struct {
        const char* name;
        WORD id;
    } kLanguages[] = {
        {"English", LANG_ID_ENGLISH_US}, {"French", LANG_ID_FRENCH},   {"German", LANG_ID_GERMAN},
        {"Italian", LANG_ID_ITALIAN},    {"Spanish", LANG_ID_SPANISH},
    };
    for (const auto& l : kLanguages)
        if (std::strcmp(text, l.name) == 0)
            return l.id;
    return LANG_ID_ENGLISH_US;
}

String LoadActionName(UINT id)
{
    char buffer[MAX_PATH] = "";
    // The result can be ignored because buffer starts empty and stays so on failure. The null
    // module means the running program, and the registry is read anew for each name.
    LoadStringForLanguage(nullptr, id, buffer, int(sizeof buffer), GetInputLanguageId());
    return String(buffer);
}

void RegisterInputStringResources()
{
    // The row index is the action number: row 0 becomes id 102 and row 28 id 130, so reordering
    // rows renames actions.
    for (int k = 0; k < kActionNameCount; ++k) {
        const ActionNameRow& row = kActionNames[k];
        Platform::RegisterStringResource(kFirstActionNameId + k, LANG_ID_ENGLISH_US, row.english);
        Platform::RegisterStringResource(kFirstActionNameId + k, LANG_ID_GERMAN, row.german);
        Platform::RegisterStringResource(kFirstActionNameId + k, LANG_ID_SPANISH, row.spanish);
        Platform::RegisterStringResource(kFirstActionNameId + k, LANG_ID_FRENCH, row.french);
    }
}
