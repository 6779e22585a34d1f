#pragma once
// An alarm that raises the soldiers around it. Declared here with its class
// record, its program-wide list (newest first; searches skip boxes of other
// levels) and the call an AI makes when it turns hostile; the devices fill
// it in.
#include "Game/AI/Devices/DeviceAI.h"

class EnemyAI;

class AlarmBox : public DeviceAI {
public:
    static const ClassInfo s_classInfo;

    AlarmBox();
    AlarmBox(const char* name, const char* typeKey, const char* meshFile);
    ~AlarmBox() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // An AI of its level of AI type 1 reached alert level 3.
    virtual void OnAlert(EnemyAI* alerted);

    static AlarmBox* GetFirst() { return s_first; }
    AlarmBox* GetNext() const { return m_nextAlarmBox; }

private:
    void LinkIntoList();

    AlarmBox* m_nextAlarmBox = nullptr;
    static AlarmBox* s_first;
};
