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
        <source>The file %1 (%2 bytes) has more lines than the list can index, so it cannot be loaded. Convert it with tavrolin-cli.</source>
        <translation>文件 %1（%2 字节）的行数超出了列表的行索引所能容纳的范围，无法载入。请用 tavrolin-cli 转换这个文件。</translation>
    </message>
    <message>
        <source>The file %1 was changed by another program while it was being read. Nothing was done.</source>
        <translation>文件 %1 在读取时被其他程序改动，操作未执行。</translation>
    </message>
</context>
</TS>
