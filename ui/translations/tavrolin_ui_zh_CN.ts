<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TForm1</name>
    <message>
        <source>The list has changed. Save it?</source>
        <translation>列表已更改，是否保存？</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Load File</source>
        <translation>载入文件</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The file %1 was changed by another program. The list keeps the lines that are still as they were loaded; the lines after them were dropped. Load the file again?</source>
        <translation>文件 %1 已被其他程序改动。列表保留了仍与载入时相同的行，其后的行已去掉。是否重新载入这个文件？</translation>
    </message>
    <message>
        <source>File Changed</source>
        <translation>文件已改动</translation>
    </message>
    <message>
        <source>The file %1 was cut shorter while the list followed it. The list keeps its last %2 lines shown, from a copy of the last 8 MiB; the lines written to it from now on follow. Load the file again?</source>
        <translation>文件 %1 在跟随时被截短。列表保留了所显示的最后 %2 行（取自最后 8 MiB 的副本）；此后写入该文件的行将继续跟随。是否重新载入这个文件？</translation>
    </message>
    <message>
        <source>The file %1 was cut shorter while the list followed it. The list keeps its last %2 lines shown, from a copy of the last 8 MiB; %3 lines before them (or converted by 转换为北京时间) could not be kept and were dropped. The lines written to it from now on follow. Load the file again?</source>
        <translation>文件 %1 在跟随时被截短。列表保留了所显示的最后 %2 行（取自最后 8 MiB 的副本）；其前的 %3 行（或经“转换为北京时间”转换的行）无法保留，已去掉。此后写入该文件的行将继续跟随。是否重新载入这个文件？</translation>
    </message>
    <message>
        <source>Time Stamps</source>
        <translation>时间戳</translation>
    </message>
    <message>
        <source>First ten bytes of a line (default)</source>
        <translation>行首十位（默认）</translation>
    </message>
    <message>
        <source>At the line&apos;s start: 10/13/16/19 digits (seconds to nanoseconds)</source>
        <translation>行首 10/13/16/19 位数字（秒至纳秒）</translation>
    </message>
    <message>
        <source>Anywhere in the line, standing alone (years %1-%2)</source>
        <translation>行内任意位置的独立数字（%1–%2 年）</translation>
    </message>
    <message>
        <source>Keep the number and add the time after it</source>
        <translation>保留数字，在其后附加时间</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>磁盘已满。</translation>
    </message>
    <message>
        <source>The disk quota is used up.</source>
        <translation>磁盘配额已用完。</translation>
    </message>
    <message>
        <source>The file system is read-only.</source>
        <translation>文件系统是只读的。</translation>
    </message>
    <message>
        <source>Permission denied.</source>
        <translation>没有权限。</translation>
    </message>
    <message>
        <source>The disk reported an input/output error.</source>
        <translation>磁盘报告了输入/输出错误。</translation>
    </message>
    <message>
        <source>The file would be larger than the system allows.</source>
        <translation>文件将超过系统允许的大小。</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>文件夹不存在。</translation>
    </message>
    <message>
        <source>A part of the name is not a folder.</source>
        <translation>名称中的某一部分不是文件夹。</translation>
    </message>
    <message>
        <source>The name is that of a folder.</source>
        <translation>这个名称是一个文件夹。</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>名称太长。</translation>
    </message>
    <message>
        <source>Reason: %1</source>
        <translation>原因：%1</translation>
    </message>
    <message>
        <source>The file %1 was left half written by a run that did not finish. Its old bytes have been put back, from %2.</source>
        <translation>文件 %1 在上一次未完成的写入中只写了一半。其原有内容已从 %2 恢复。</translation>
    </message>
    <message>
        <source>The file %1 was left half written by a run that did not finish. Its old bytes are kept in %2, and could not be put back: %3</source>
        <translation>文件 %1 在上一次未完成的写入中只写了一半。其原有内容保存在 %2，未能恢复：%3</translation>
    </message>
    <message>
        <source>another file has its name now.</source>
        <translation>现在另一个文件使用了这个名称。</translation>
    </message>
    <message>
        <source>Unfinished Write</source>
        <translation>未完成的写入</translation>
    </message>
    <message>
        <source>No program is reading the FIFO.</source>
        <translation>没有程序在读取这个 FIFO。</translation>
    </message>
    <message>
        <source>Another program has added %2 bytes to the file %1 since it was loaded. Saving the list over it drops them. Save anyway?</source>
        <translation>自载入以来，另一个程序向文件 %1 添加了 %2 字节。用列表覆盖保存会丢掉这些内容。仍要保存吗？</translation>
    </message>
    <message>
        <source>Another program has written over the file %1 since it was loaded (it now holds %2 bytes). Saving the list over it drops what that program wrote. Save anyway?</source>
        <translation>自载入以来，另一个程序改写了文件 %1（现在有 %2 字节）。用列表覆盖保存会丢掉那个程序写入的内容。仍要保存吗？</translation>
    </message>
    <message>
        <source>The file %1 is no longer the file that was loaded: another file of %2 bytes has its name now. Saving the list replaces that file. Save anyway?</source>
        <translation>文件 %1 已不是载入的那个文件：现在另一个 %2 字节的文件使用了这个名称。保存列表会替换那个文件。仍要保存吗？</translation>
    </message>
    <message>
        <source>The name %1 is now a symbolic link to %2, which is not the file that was loaded. Saving the list writes over %2. Save anyway?</source>
        <translation>名称 %1 现在是指向 %2 的符号链接，而 %2 不是载入的那个文件。保存列表会覆盖 %2。仍要保存吗？</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>The file %1 is the %2 file the list was loaded from. Saving the list over it writes plain text in its place, which is no longer %2. Save anyway?</source>
        <translation>文件 %1 是载入列表的 %2 文件。把列表保存到它上面，会在原处写入未压缩的文本，不再是 %2 文件。仍然保存吗？</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
</TS>
