#pragma once

class ConversionRun;
class DuplicateCheck;
class History;
class ItemQueue;
class Notices;
class SimilarCheck;
class SettingsStore;
class SourceAccessStore;
class TaskOptions;
class TaskRules;
class WindowState;

// The session's parts, as each of them reaches the others. The session fills this in once all
// parts exist and keeps it for as long as they live; a part only ever reads it.
struct SessionParts
{
    SettingsStore *settings = nullptr;
    SourceAccessStore *sources = nullptr;
    ItemQueue *queue = nullptr;
    TaskOptions *options = nullptr;
    TaskRules *rules = nullptr;
    ConversionRun *run = nullptr;
    DuplicateCheck *duplicates = nullptr;
    SimilarCheck *similar = nullptr;
    Notices *notices = nullptr;
    WindowState *window = nullptr;
    History *history = nullptr;
};
