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
        <source>Timeline</source>
        <translation>时间线</translation>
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
