// A gizmo for tests of the menus: it records every call of its operations by name, in order,
// in a log that a test may share among several probes (each entry "NAME.Operation"), and
// answers with what the test sets. Left out are the questions the manager asks many times a
// frame (hit tests, client edges, whether it takes focus or covers the background), Draw,
// which shows as its DrawContents, and SetVisualState, which its own focus calls make: they
// move its visual state as a button's do, so the focus keys find it.
#pragma once

#include "app/ui/Options_Gizmo.h"

#include <functional>
#include <string>
#include <vector>

namespace test
{

class ProbeGizmo : public qorv::Options_Gizmo
{
public:
    explicit ProbeGizmo(const char* name = "PROBE", std::vector<std::string>* log = nullptr)
        : mLog(log != nullptr ? log : &mOwnLog)
    {
        SetName(name);
    }
    ~ProbeGizmo() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }

    // The calls of this probe alone, without the name.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> own;
        const std::string prefix = std::string(GetName()) + ".";
        for (const std::string& call : *mLog)
        {
            if (call.rfind(prefix, 0) == 0)
                own.push_back(call.substr(prefix.size()));
        }
        return own;
    }
    int Count(const std::string& operation) const
    {
        int count = 0;
        for (const std::string& call : Calls())
            count += call == operation ? 1 : 0;
        return count;
    }
    void ClearCalls() { mLog->clear(); }

    // Answers.
    int32_t clickAnswer = 0;
    int32_t releaseAnswer = 0;
    int32_t focusAnswer = 0;
    int32_t rightClickAnswer = 1;
    int32_t rightReleaseAnswer = 1;
    int32_t dropAnswer = 0;
    bool focusable = false;
    bool covers = false;
    bool keysHandled = false;
    // Counts the probe's deletion when set.
    int* deleted = nullptr;
    // Runs inside OnClick (an action list, say).
    std::function<void(ProbeGizmo&)> onClick;

    int32_t DrawContents(int32_t&, int32_t&, int32_t&, int32_t&) override { return Log("DrawContents"), 0; }
    void SetCaption1(const char* text) override
    {
        Log(std::string("SetCaption1(") + (text != nullptr ? text : "null") + ")");
        Options_Gizmo::SetCaption1(text);
    }
    void SetCaption2(const char* text) override
    {
        Log(std::string("SetCaption2(") + (text != nullptr ? text : "null") + ")");
        Options_Gizmo::SetCaption2(text);
    }
    void SetCaption3(const char* text) override
    {
        Log(std::string("SetCaption3(") + (text != nullptr ? text : "null") + ")");
        Options_Gizmo::SetCaption3(text);
    }
    bool ReadCustomData(qorv::Options_OSC_Reader*) override { return Log("ReadCustomData"), false; }
    bool WriteCustomData(SmartFile*, int32_t) override { return Log("WriteCustomData"), false; }
    void SetVisible(bool visible) override
    {
        Log(visible ? "SetVisible(1)" : "SetVisible(0)");
        Options_Gizmo::SetVisible(visible);
    }
    int32_t OnHeld() override { return Log("OnHeld"), 0; }
    int32_t ReservedQuery() override { return Log("ReservedQuery"), 0; }
    void GetCornerColours(uint32_t& c1, uint32_t& c2, uint32_t& c3, uint32_t& c4) override
    {
        Log("GetCornerColours");
        Options_Gizmo::GetCornerColours(c1, c2, c3, c4);
    }
    void OnLoaded() override { Log("OnLoaded"); }
    void SetDisabled(bool disabled) override
    {
        Log(disabled ? "SetDisabled(1)" : "SetDisabled(0)");
        Options_Gizmo::SetDisabled(disabled);
    }
    int32_t OnFocus() override
    {
        Log("OnFocus");
        ApplyFocus(true);
        return focusAnswer;
    }
    int32_t OnLostFocus() override
    {
        Log("OnLostFocus");
        ApplyFocus(false);
        return 0;
    }
    void OnHoldStart() override { Log("OnHoldStart"); }
    bool OnKeys(const uint16_t*, int32_t count) override
    {
        Log("OnKeys(" + std::to_string(count) + ")");
        return keysHandled;
    }
    int32_t OnDoubleClick() override { return Log("OnDoubleClick"), 1; }
    int32_t OnRightClick() override { return Log("OnRightClick"), rightClickAnswer; }
    int32_t OnRightRelease() override { return Log("OnRightRelease"), rightReleaseAnswer; }
    bool OnReleaseScene() override { return Log("OnReleaseScene"), true; }
    void OnPageEnter() override { Log("OnPageEnter"); }
    void OnPageLeave() override { Log("OnPageLeave"); }
    int32_t OnWheelUp() override { return Log("OnWheelUp"), 0; }
    int32_t OnWheelDown() override { return Log("OnWheelDown"), 0; }
    int32_t AcceptsDrop(const char* name) override { return Log(std::string("AcceptsDrop(") + name + ")"), dropAnswer; }
    bool OnDrop(const char* name, void*, int32_t value) override
    {
        Log(std::string("OnDrop(") + name + "," + std::to_string(value) + ")");
        return true;
    }
    bool CoversBackground() const override { return covers; }
    void OnUnload() override { Log("OnUnload"); }
    int32_t OnClick() override
    {
        Log("OnClick");
        if (onClick)
            onClick(*this);
        RunClickActions();
        return clickAnswer;
    }
    int32_t OnRelease() override
    {
        Log("OnRelease");
        RunReleaseActions(0);
        return releaseAnswer;
    }
    int32_t OnHold() override { return Log("OnHold"), 0; }
    int32_t PreClick() override { return Log("PreClick"), 0; }
    int32_t PreRelease() override { return Log("PreRelease"), 0; }
    void UpdateLayout() override { Log("UpdateLayout"); }
    void Update() override { Log("Update"); }
    bool CanFocus() const override { return focusable; }

private:
    void Log(const std::string& operation) const { mLog->push_back(std::string(GetName()) + "." + operation); }

    std::vector<std::string>* mLog;
    std::vector<std::string> mOwnLog;
};

} // namespace test
