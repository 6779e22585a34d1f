#pragma once
// The hooks object that start-up creates and shutdown deletes. Nothing else
// calls it: it answers its questions with fixed values, and keeps a copy of
// the last path it was given, resolved by the game object.
class DefaultHooks {
public:
    DefaultHooks() = default;
    virtual ~DefaultHooks();
    DefaultHooks(const DefaultHooks&) = delete;
    DefaultHooks& operator=(const DefaultHooks&) = delete;

    // Null gives null; otherwise the resolved name, kept as an owned copy
    // (the previous copy goes).
    virtual const char* CopyPath(const char* name);
    // Operations 2 to 16: all answer 1 but the sixth, which answers 0.
    virtual int Query2() { return 1; }
    virtual int Query3() { return 1; }
    virtual int Query4() { return 1; }
    virtual int Query5() { return 1; }
    virtual int Query6() { return 0; }
    virtual int Query7() { return 1; }
    virtual int Query8() { return 1; }
    virtual int Query9() { return 1; }
    virtual int Query10() { return 1; }
    virtual int Query11() { return 1; }
    virtual int Query12() { return 1; }
    virtual int Query13() { return 1; }
    virtual int Query14() { return 1; }
    virtual int Query15() { return 1; }
    virtual int Query16() { return 1; }

private:
    char* m_path = nullptr;
};

// The global hooks object (null before start-up and after shutdown).
extern DefaultHooks* g_defaultHooks;
