/*
 * Lists form keys as an X-macro: the caller's KEY receives each name, request type and string.
 */
#pragma once

using CommandDescription = const void*; // planted: void-notification

#define RCE_FORM_KEYS(KEY)                                                                         \
    KEY(Trim, void, ":trim")                                                                       \
    KEY(MessageBox, MessageBoxRequest, ":messageBox")
