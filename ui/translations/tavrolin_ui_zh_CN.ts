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
</context>
</TS>
