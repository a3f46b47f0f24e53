#pragma once

// The master style sheet of the help pages, shared by the viewer and the page
// check program, which parse pages alike: display types, margins, heading
// sizes, lists and tables of HTML elements.

inline constexpr const char* HelpMasterStyleSheet = R"css(
html, body, div, p, pre, blockquote, center, address, form, hr, ul, ol, dl, dt, dd,
h1, h2, h3, h4, h5, h6, section, article, header, footer, nav, main, aside, figure,
figcaption, br { display: block; }
head, style, script, title, meta, link, base, noscript { display: none; }
body { margin: 4px; }
p, blockquote, dl, figure { margin-top: 0.5em; margin-bottom: 0.5em; }
blockquote { margin-left: 20px; margin-right: 20px; }
dd { margin-left: 20px; }
h1 { font-size: 2em; font-weight: bold; margin-top: 0.5em; margin-bottom: 0.5em; }
h2 { font-size: 1.5em; font-weight: bold; margin-top: 0.6em; margin-bottom: 0.6em; }
h3 { font-size: 1.17em; font-weight: bold; margin-top: 0.8em; margin-bottom: 0.8em; }
h4 { font-size: 1em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h5 { font-size: 0.83em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h6 { font-size: 0.67em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
b, strong, th, dt { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small, sub, sup { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
center { text-align: center; }
pre, code, tt, kbd, samp { font-family: monospace; }
pre { white-space: pre; margin-top: 0.5em; margin-bottom: 0.5em; }
hr { border-top: 1px solid; margin-top: 0.5em; margin-bottom: 0.5em; }
ul, ol { margin-top: 0.5em; margin-bottom: 0.5em; padding-left: 24px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ul ul ul { list-style-type: square; }
li { display: list-item; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; }
table[border] { border-style: solid; border-width: 1px; }
table[border] td, table[border] th { border-style: solid; border-width: 1px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 2px; }
th { text-align: center; }
)css";
