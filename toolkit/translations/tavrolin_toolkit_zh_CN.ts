<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QFileDialog</name>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>&amp;Encoding</source>
        <translation>编码(&amp;E)</translation>
    </message>
    <message>
        <source>The encoding the list is read in</source>
        <translation>列表按此编码读取</translation>
    </message>
    <message>
        <source>Follow End of File</source>
        <translation>跟随文件末尾</translation>
    </message>
    <message>
        <source>The selection of %1 bytes is larger than the clipboard takes (%2 bytes), so it was not copied. Save the list with 文件另存为 instead.</source>
        <translation>所选内容共 %1 字节，超过剪贴板能容纳的 %2 字节，因此没有复制。请改用 文件另存为 保存列表。</translation>
    </message>
    <message>
        <source>Following the end</source>
        <translation>正在跟随文件末尾</translation>
    </message>
    <message>
        <source>Go To</source>
        <translation>转到</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>时间线</translation>
    </message>
    <message>
        <source>Filter…</source>
        <translation>筛选…</translation>
    </message>
    <message>
        <source>A filter is on: the list takes no edits until the filters are removed</source>
        <translation>筛选已打开：移除筛选之后列表才能编辑</translation>
    </message>
    <message>
        <source>Filtered · line %1 of the file</source>
        <translation>已筛选 · 文件第 %1 行</translation>
    </message>
</context>
<context>
    <name>TMemoFilterBar</name>
    <message>
        <source>Filter:</source>
        <translation>筛选：</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>正则表达式</translation>
    </message>
    <message>
        <source>Show matching</source>
        <translation>只显示匹配的</translation>
    </message>
    <message>
        <source>Hide matching</source>
        <translation>隐藏匹配的</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>从：</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <source>Beijing time, @N, -15m</source>
        <translation>北京时间、@N、-15m</translation>
    </message>
    <message>
        <source>Containing “%1”</source>
        <translation>含“%1”</translation>
    </message>
    <message>
        <source>Not containing “%1”</source>
        <translation>不含“%1”</translation>
    </message>
    <message>
        <source>Matching /%1/</source>
        <translation>匹配 /%1/</translation>
    </message>
    <message>
        <source>Not matching /%1/</source>
        <translation>不匹配 /%1/</translation>
    </message>
    <message>
        <source>From %1 to %2</source>
        <translation>时间从 %1 到 %2</translation>
    </message>
    <message>
        <source>Outside %1 to %2</source>
        <translation>时间不在 %1 到 %2 之间</translation>
    </message>
    <message>
        <source>Not a time: %1</source>
        <translation>无法识别的时间：%1</translation>
    </message>
    <message>
        <source>Type a text or a time first</source>
        <translation>请先输入文本或时间</translation>
    </message>
    <message>
        <source>Not a filter: %1</source>
        <translation>无法筛选：%1</translation>
    </message>
    <message>
        <source>Remove this filter</source>
        <translation>移除此筛选</translation>
    </message>
    <message>
        <source>Filtering… (Esc cancels)</source>
        <translation>正在筛选…（按 Esc 取消）</translation>
    </message>
    <message>
        <source>%1 of %2 lines shown · cursor on line %3 of the file</source>
        <translation>显示 %1 / %2 行 · 光标在文件第 %3 行</translation>
    </message>
    <message>
        <source>Cursor on line %1 of the file</source>
        <translation>光标在文件第 %1 行</translation>
    </message>
</context>
<context>
    <name>TMemoFindBar</name>
    <message>
        <source>Find:</source>
        <translation>查找：</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <source>Wrapped round</source>
        <translation>已从另一端继续</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
</context>
<context>
    <name>TMemoGoToBar</name>
    <message>
        <source>Go to:</source>
        <translation>转到：</translation>
    </message>
    <message>
        <source>a time (Beijing), @N, -15m or a line number</source>
        <translation>时间（北京时间）、@N、-15m 或行号</translation>
    </message>
    <message>
        <source>Gap:</source>
        <translation>间隔：</translation>
    </message>
    <message>
        <source>F4 / Shift+F4: the next / previous record after a gap at least this long</source>
        <translation>F4 / Shift+F4：下一个 / 上一个在至少这么长的间隔之后的记录</translation>
    </message>
    <message>
        <source>Not a time or a line number</source>
        <translation>不是时间，也不是行号</translation>
    </message>
    <message>
        <source>Line %1: %2, %3 after the time asked</source>
        <translation>第 %1 行：%2，比所问时间晚 %3</translation>
    </message>
    <message>
        <source>Line %1: %2, the time asked</source>
        <translation>第 %1 行：%2，正是所问时间</translation>
    </message>
    <message>
        <source>No record at or after %1: at the end</source>
        <translation>%1 及以后没有记录：已到末尾</translation>
    </message>
    <message>
        <source>No record at or after %1 among the lines indexed so far: at their end</source>
        <translation>已索引的行中 %1 及以后没有记录：已到其末尾</translation>
    </message>
    <message>
        <source>(out of order by more than %1: read from the start)</source>
        <translation>（乱序超过 %1：已从头读起）</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>第 %1 行</translation>
    </message>
    <message>
        <source>The list has %1 lines: at the last</source>
        <translation>列表只有 %1 行：已到最后一行</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>正在读取…</translation>
    </message>
    <message>
        <source>Line %1: %2, %3 after the stamp before it</source>
        <translation>第 %1 行：%2，距前一个时间戳 %3</translation>
    </message>
    <message>
        <source>No gap of %1 or more after the cursor</source>
        <translation>光标之后没有 %1 或更长的间隔</translation>
    </message>
    <message>
        <source>No gap of %1 or more before the cursor</source>
        <translation>光标之前没有 %1 或更长的间隔</translation>
    </message>
    <message>
        <source>The gap takes a duration such as 90s, 5m, 1h or 2d</source>
        <translation>间隔须是 90s、5m、1h 或 2d 这样的时长</translation>
    </message>
    <message>
        <source>Cursor: %1, %2 after the stamp before</source>
        <translation>光标：%1，距前一个时间戳 %2</translation>
    </message>
    <message>
        <source>Cursor: %1, %2 before the stamp before</source>
        <translation>光标：%1，比前一个时间戳早 %2</translation>
    </message>
    <message>
        <source>Cursor: %1</source>
        <translation>光标：%1</translation>
    </message>
    <message>
        <source>Cursor: no time</source>
        <translation>光标：无时间</translation>
    </message>
</context>
<context>
    <name>TMemoLines</name>
    <message>
        <source>The list cannot hold the file %1 (%2 bytes). tavrolin-cli converts files of any size: tavrolin-cli -o OUTPUT %3</source>
        <translation>列表容纳不下文件 %1（%2 字节）。tavrolin-cli 可以转换任意大小的文件：tavrolin-cli -o 输出文件 %3</translation>
    </message>
    <message>
        <source>tavrolin-cli converts text of any size, from a file or a pipe: tavrolin-cli -o OUTPUT FILE</source>
        <translation>tavrolin-cli 可以转换任意大小的文本，来自文件或管道均可：tavrolin-cli -o 输出文件 输入文件</translation>
    </message>
    <message>
        <source>The file %1 was changed by another program while it was being read. Nothing was done.</source>
        <translation>文件 %1 在读取时被其他程序改动，操作未执行。</translation>
    </message>
    <message>
        <source>No such file or directory.</source>
        <translation>没有这个文件或目录。</translation>
    </message>
    <message>
        <source>Permission denied.</source>
        <translation>没有读取它的权限。</translation>
    </message>
    <message>
        <source>It is a folder.</source>
        <translation>这是一个文件夹。</translation>
    </message>
    <message>
        <source>A part of the path is not a folder.</source>
        <translation>路径中有一部分不是文件夹。</translation>
    </message>
    <message>
        <source>Another program has it open for writing; it loads once that program closes it.</source>
        <translation>另一个程序正打开它写入；那个程序关闭它之后即可载入。</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links.</source>
        <translation>符号链接的层数过多。</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>名称太长。</translation>
    </message>
    <message>
        <source>No such device or address.</source>
        <translation>没有这个设备或地址。</translation>
    </message>
    <message>
        <source>No such device.</source>
        <translation>没有这个设备。</translation>
    </message>
    <message>
        <source>Input/output error.</source>
        <translation>输入/输出错误。</translation>
    </message>
    <message>
        <source>Too many open files.</source>
        <translation>打开的文件过多。</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>内存不足。</translation>
    </message>
    <message>
        <source>Cannot make a temporary file in the folder %1 to decompress the file %2 into. TMPDIR names the folder used.</source>
        <translation>无法在文件夹 %1 中建立临时文件来解压文件 %2。所用的文件夹由 TMPDIR 指定。</translation>
    </message>
    <message>
        <source>The lines decompressed before that point (%1 bytes) are in the list; the rest of the file cannot be read.</source>
        <translation>在此之前解压出的行（%1 字节）已在列表中；文件的其余部分无法读出。</translation>
    </message>
    <message>
        <source>The folder %1 is full: decompressing the file %2 needs about %3 bytes there, and %4 bytes were written before it filled. The lines decompressed so far stay in the list; clearing the list frees the room they take. TMPDIR can name a folder with more room.</source>
        <translation>文件夹 %1 已满：解压文件 %2 约需 %3 字节的空间，写满前已写入 %4 字节。已解压的行仍在列表中；清空列表即可释放它们所占的空间。可用 TMPDIR 指定空间更大的文件夹。</translation>
    </message>
    <message>
        <source>The file is larger than this program may write (ulimit -f).</source>
        <translation>文件超过了本程序可写的大小（ulimit -f）。</translation>
    </message>
    <message>
        <source>The disk quota is used up.</source>
        <translation>磁盘配额已用完。</translation>
    </message>
</context>
<context>
    <name>TTimelineStrip</name>
    <message>
        <source>%1 – %2
%3 records: %4 ERROR/FATAL, %5 WARN</source>
        <translation>%1 至 %2
%3 条记录：%4 条 ERROR/FATAL，%5 条 WARN</translation>
    </message>
    <message>
        <source>Show Only %1 – %2</source>
        <translation>只显示 %1 至 %2</translation>
    </message>
    <message>
        <source>No line of the list starts with a time stamp</source>
        <translation>列表中没有以时间戳开头的行</translation>
    </message>
    <message>
        <source>Not counted: a list not loaded from a file is counted up to %1 MiB</source>
        <translation>未统计：不是从文件载入的列表最多统计 %1 MiB</translation>
    </message>
</context>
</TS>
