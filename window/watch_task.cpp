// The daily check's scheduled task, through the Task Scheduler 2.0 interface.
#include <windows.h>
#include <initguid.h>
#include <oleauto.h>
#include <taskschd.h>

#include <cwchar>

#include "engine/windows/text_codes.h"
#include "window/watch_task.h"

namespace varnok_window {

const wchar_t kWatchTaskName[] = L"Varnok daily check";

namespace {

// mingw-w64's taskschd.h declares no ILogonTrigger: declared here as Windows documents it, an
// ITrigger with the delay after logon and the user whose logon it waits for.
struct ILogonTrigger : public ITrigger {
    virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};
constexpr GUID kLogonTriggerId = {0x72dade38, 0xfae4, 0x4b3e,
                                  {0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c}};

// A COM interface pointer released when it goes.
template <class Interface> class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (pointer_)
            pointer_->Release();
    }
    Interface** Out() { return &pointer_; }
    void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }
private:
    Interface* pointer_ = nullptr;
};

// A BSTR made from a wide string and freed when it goes.
class Bstr {
public:
    explicit Bstr(const std::wstring& text) : text_(SysAllocString(text.c_str())) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text_); }
    operator BSTR() const { return text_; }
private:
    BSTR text_;
};

// Taken: a BSTR an interface handed out, as a wide string, freed.
std::wstring Taken(BSTR text)
{
    std::wstring taken = text ? text : L"";
    SysFreeString(text);
    return taken;
}

// RootFolder: the Task Scheduler connected as the current user, and its root folder.
HRESULT RootFolder(Held<ITaskService>& service, Held<ITaskFolder>& folder)
{
    HRESULT result = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ITaskService, service.OutVoid());
    if (FAILED(result))
        return result;
    VARIANT none;
    VariantInit(&none);
    result = service->Connect(none, none, none, none);
    if (FAILED(result))
        return result;
    return service->GetFolder(Bstr(L"\\"), folder.Out());
}

// FirstStart: today at ten in the morning local time, the daily trigger's first run: a laptop
// is open then on most days, and one that was not runs the check when it next is.
std::wstring FirstStart()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t start[32];
    std::swprintf(start, 32, L"%04u-%02u-%02uT10:00:00", now.wYear, now.wMonth, now.wDay);
    return start;
}

// AddTriggers: a daily trigger, and one at the user's logon a few minutes after, when the
// Windows has it.
HRESULT AddTriggers(ITaskDefinition& task)
{
    Held<ITriggerCollection> triggers;
    HRESULT result = task.get_Triggers(triggers.Out());
    Held<ITrigger> daily;
    if (SUCCEEDED(result))
        result = triggers->Create(TASK_TRIGGER_DAILY, daily.Out());
    Held<IDailyTrigger> every_day;
    if (SUCCEEDED(result))
        result = daily->QueryInterface(IID_IDailyTrigger, every_day.OutVoid());
    if (SUCCEEDED(result))
        result = every_day->put_DaysInterval(1);
    if (SUCCEEDED(result))
        result = daily->put_StartBoundary(Bstr(FirstStart()));
    if (FAILED(result))
        return result;
    Held<ITrigger> logon;
    result = triggers->Create(TASK_TRIGGER_LOGON, logon.Out());
    // Windows has the logon trigger; Wine's Task Scheduler has none, and the daily trigger
    // alone still checks every day.
    if (result == E_NOTIMPL)
        return S_OK;
    Held<ILogonTrigger> at_logon;
    if (SUCCEEDED(result))
        result = logon->QueryInterface(kLogonTriggerId, at_logon.OutVoid());
    if (SUCCEEDED(result))
        result = at_logon->put_Delay(Bstr(L"PT5M"));
    return result;
}

// Settled: a setting's outcome, a setting Wine's Task Scheduler has not made (E_NOTIMPL) taken
// as set when the value wanted is the one a new task has already (the least rights) or the
// one registration gives it again (the interactive token).
HRESULT Settled(HRESULT result)
{
    return result == E_NOTIMPL ? S_OK : result;
}

// SetRunAs: the current user's own rights, only while logged on, and nothing more.
HRESULT SetRunAs(ITaskDefinition& task)
{
    Held<IPrincipal> principal;
    HRESULT result = task.get_Principal(principal.Out());
    if (SUCCEEDED(result))
        result = Settled(principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN));
    if (SUCCEEDED(result))
        result = Settled(principal->put_RunLevel(TASK_RUNLEVEL_LUA));
    Held<ITaskSettings> settings;
    if (SUCCEEDED(result))
        result = task.get_Settings(settings.Out());
    // A laptop on battery checks all the same: a few lookups cost nothing.
    if (SUCCEEDED(result))
        result = settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE);
    if (SUCCEEDED(result))
        result = settings->put_StopIfGoingOnBatteries(VARIANT_FALSE);
    if (SUCCEEDED(result))
        result = settings->put_StartWhenAvailable(VARIANT_TRUE);
    if (SUCCEEDED(result))
        result = settings->put_ExecutionTimeLimit(Bstr(L"PT1H"));
    return result;
}

HRESULT AddAction(ITaskDefinition& task, const std::string& program, const std::string& folder)
{
    Held<IActionCollection> actions;
    HRESULT result = task.get_Actions(actions.Out());
    Held<IAction> action;
    if (SUCCEEDED(result))
        result = actions->Create(TASK_ACTION_EXEC, action.Out());
    Held<IExecAction> exec;
    if (SUCCEEDED(result))
        result = action->QueryInterface(IID_IExecAction, exec.OutVoid());
    // The folder in quotes, without the separator at its end: "C:\x\" would quote the quote.
    std::string bare = folder;
    while (bare.size() > 3 && (bare.back() == '\\' || bare.back() == '/'))
        bare.pop_back();
    if (SUCCEEDED(result))
        result = exec->put_Path(Bstr(varnok_engine::Wide(program)));
    if (SUCCEEDED(result))
        result = exec->put_Arguments(Bstr(L"--watch \"" + varnok_engine::Wide(bare) + L"\""));
    if (SUCCEEDED(result))
        result = exec->put_WorkingDirectory(Bstr(varnok_engine::Wide(bare)));
    return result;
}

// Formatted: a DATE as "YYYY-MM-DD hh:mm"; "" for none (the Task Scheduler's 0, or a year
// before any task could have run).
std::wstring Formatted(DATE when)
{
    SYSTEMTIME time;
    if (when <= 0 || !VariantTimeToSystemTime(when, &time) || time.wYear < 2000)
        return L"";
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute);
    return text;
}

// ReadDefinition: the triggers, the action and the principal of the registered task.
void ReadDefinition(ITaskDefinition& task, WatchTask& read)
{
    Held<ITriggerCollection> triggers;
    LONG count = 0;
    if (SUCCEEDED(task.get_Triggers(triggers.Out())) && SUCCEEDED(triggers->get_Count(&count))) {
        for (LONG i = 1; i <= count; ++i) {      // the collection counts from 1
            Held<ITrigger> trigger;
            TASK_TRIGGER_TYPE2 type = TASK_TRIGGER_EVENT;
            if (FAILED(triggers->get_Item(i, trigger.Out())) || FAILED(trigger->get_Type(&type)))
                continue;
            read.Triggers.push_back(type);
            Held<ILogonTrigger> logon;
            BSTR delay = nullptr;
            if (type == TASK_TRIGGER_LOGON &&
                SUCCEEDED(trigger->QueryInterface(kLogonTriggerId, logon.OutVoid())) &&
                SUCCEEDED(logon->get_Delay(&delay)))
                read.LogonDelay = Taken(delay);
        }
    }
    Held<IActionCollection> actions;
    Held<IAction> action;
    Held<IExecAction> exec;
    if (SUCCEEDED(task.get_Actions(actions.Out())) && SUCCEEDED(actions->get_Item(1, action.Out())) &&
        SUCCEEDED(action->QueryInterface(IID_IExecAction, exec.OutVoid()))) {
        BSTR text = nullptr;
        if (SUCCEEDED(exec->get_Path(&text)))
            read.Program = Taken(text);
        if (SUCCEEDED(exec->get_Arguments(&text)))
            read.Arguments = Taken(text);
        if (SUCCEEDED(exec->get_WorkingDirectory(&text)))
            read.WorkingDirectory = Taken(text);
    }
    Held<IPrincipal> principal;
    if (SUCCEEDED(task.get_Principal(principal.Out()))) {
        TASK_LOGON_TYPE logon = TASK_LOGON_NONE;
        TASK_RUNLEVEL_TYPE level = TASK_RUNLEVEL_LUA;
        BSTR user = nullptr;
        if (SUCCEEDED(principal->get_LogonType(&logon)))
            read.LogonType = logon;
        if (SUCCEEDED(principal->get_RunLevel(&level)))
            read.RunLevel = level;
        if (SUCCEEDED(principal->get_UserId(&user)))
            read.UserId = Taken(user);
    }
}

}  // namespace

HRESULT RegisterWatchTask(const std::string& program, const std::string& folder)
{
    Held<ITaskService> service;
    Held<ITaskFolder> root;
    HRESULT result = RootFolder(service, root);
    Held<ITaskDefinition> task;
    if (SUCCEEDED(result))
        result = service->NewTask(0, task.Out());
    Held<IRegistrationInfo> info;
    if (SUCCEEDED(result))
        result = task->get_RegistrationInfo(info.Out());
    if (SUCCEEDED(result))
        result = info->put_Description(Bstr(L"Varnok: checks the mail client's zone list once a "
                                            L"day and says when a list goes bad."));
    if (SUCCEEDED(result))
        result = SetRunAs(*task.Get());
    if (SUCCEEDED(result))
        result = AddTriggers(*task.Get());
    if (SUCCEEDED(result))
        result = AddAction(*task.Get(), program, folder);
    // No user and no password: the task is the current user's, run with the token of the
    // session the user is logged on in.
    Held<IRegisteredTask> registered;
    VARIANT none;
    VariantInit(&none);
    if (SUCCEEDED(result))
        result = root->RegisterTaskDefinition(Bstr(kWatchTaskName), task.Get(),
                                              TASK_CREATE_OR_UPDATE, none, none,
                                              TASK_LOGON_INTERACTIVE_TOKEN, none,
                                              registered.Out());
    return result;
}

WatchTask ReadWatchTask(HRESULT& error)
{
    WatchTask read;
    Held<ITaskService> service;
    Held<ITaskFolder> root;
    error = RootFolder(service, root);
    if (FAILED(error))
        return read;
    Held<IRegisteredTask> registered;
    const HRESULT found = root->GetTask(Bstr(kWatchTaskName), registered.Out());
    if (found == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
        found == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        return read;
    error = found;
    if (FAILED(error))
        return read;
    read.Exists = true;
    DATE last = 0;
    if (SUCCEEDED(registered->get_LastRunTime(&last)))
        read.LastRun = Formatted(last);
    Held<ITaskDefinition> task;
    if (SUCCEEDED(registered->get_Definition(task.Out())))
        ReadDefinition(*task.Get(), read);
    return read;
}

HRESULT RemoveWatchTask()
{
    Held<ITaskService> service;
    Held<ITaskFolder> root;
    HRESULT result = RootFolder(service, root);
    if (FAILED(result))
        return result;
    result = root->DeleteTask(Bstr(kWatchTaskName), 0);
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        return S_OK;
    return result;
}

}  // namespace varnok_window
